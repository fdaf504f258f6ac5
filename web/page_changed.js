// Which slots a step changed, and the slots that differ from the save on the device (as opened, or as last saved
// in place): marked in the table, in words a screen reader reads with the slot, until the save is written.

// A slot's 26,640 bytes inside a save's bytes: the slots start at 0x40000, one after another.
const slotBytes = (bytes, slot) => bytes.subarray(0x40000 + (slot - 1) * questFileSize, 0x40000 + slot * questFileSize);

const slotDiffers = (a, b, slot) => !sameBytes(slotBytes(a, slot), slotBytes(b, slot));

// The slots whose bytes differ between two saves, in slot order.
function differingSlots(a, b) {
  const slots = [];
  for (let slot = 1; slot <= 6; slot++) if (slotDiffers(a, b, slot)) slots.push(slot);
  return slots;
}

// [2, 4, 6] as スロット 2・4・6.
const slotWords = (slots) => `スロット ${slots.join("・")}`;

// The mark sits in the slot's heading cell, so that it is read with the slot's number.
function showChangedSlots() {
  const rows = slotRows();
  const now = save && save.history[save.at];
  for (let slot = 1; slot <= 6; slot++) {
    const changed = !!now && now !== save.original && slotDiffers(now, save.original, slot);
    const head = rows[slot - 1].cells[0];
    let mark = head.querySelector(".changed-mark");
    rows[slot - 1].classList.toggle("changed", changed);
    if (changed && !mark) {
      mark = document.createElement("span");
      mark.className = "changed-mark";
      mark.textContent = "変更あり";
      head.append(mark);
    } else if (!changed && mark) {
      head.textContent = slot + ".";
    }
  }
}
