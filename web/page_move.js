// 移動・入れ替え: a quest moved to an empty slot or swapped with another slot's, in one write of the module's save
// (one step of 元に戻す), through the core's move and swap. From a row's button, a small dialog of the other five
// slots; from the keyboard, Alt+↑ and Alt+↓ on a row swap it with the slot above or below, at once (the step loses
// nothing, and 元に戻す takes it back).

const holdsAt = (slot) => core._sv_slot_number(slot) !== 0;

// The row's 移動・入れ替え, which says its keys.
function moveButton(slot) {
  const b = button("移動・入れ替え", slot, "move", true);
  b.setAttribute("aria-keyshortcuts", "Alt+ArrowUp Alt+ArrowDown");
  return b;
}

// The core's step for the two slots: a move where one of them is empty, else a swap. Gives 1 when written.
function moveOrSwap(from, to, answer) {
  if (!holdsAt(to)) return core._sv_move(from, to, answer);
  if (!holdsAt(from)) return core._sv_move(to, from, answer);
  return core._sv_swap(from, to, answer);
}

// A swap names its slots in slot order, a move the slot the quest left first.
function movedSentence(from, to) {
  if (holdsAt(from) && holdsAt(to)) return `スロット ${Math.min(from, to)} とスロット ${Math.max(from, to)} を入れ替えました。`;
  const [left, went] = holdsAt(from) ? [to, from] : [from, to];
  return `スロット ${left} のクエストをスロット ${went} に移動しました。`;
}

// The player has chosen both slots (the dialog's button, or the key): the core's question is answered Yes.
async function runMove(from, to) {
  if (moveOrSwap(from, to, 0) !== 1 && core._sv_asked() && moveOrSwap(from, to, 1) === 1) {
    changed(to, movedSentence(from, to)); // read after the write: the slots as they are now
    return true;
  }
  if (core._sv_failed()) await showCoreError();
  return false;
}

function moveChoice(from, slot) {
  const b = document.createElement("button");
  b.value = String(slot);
  const number = core._sv_slot_number(slot);
  b.textContent = number
    ? `スロット ${slot}：${questName(number, text(core._sv_slot_name(slot)))}と入れ替える`
    : `スロット ${slot}（空き）へ移動する`;
  const item = document.createElement("li");
  item.append(b);
  return item;
}

async function chooseMove(from) {
  if (!holdsAt(from)) return;
  $("move-text").textContent =
    `スロット ${from}：${questName(core._sv_slot_number(from), text(core._sv_slot_name(from)))}を、どのスロットへ移しますか？` +
    "空きスロットへは移動し、クエストのあるスロットとは入れ替えます。";
  const list = $("move-slots");
  list.textContent = "";
  for (let slot = 1; slot <= 6; slot++) if (slot !== from) list.append(moveChoice(from, slot));
  const answer = await showDialog($("move"), "no");
  const to = Number(answer);
  if (to >= 1 && to <= 6 && (await runMove(from, to))) {
    focusRowButton(to, "move");
    return;
  }
  focusRowButton(from, "move");
}

// Alt+↑ and Alt+↓ on a row's button: that slot with its neighbour, the focus staying with the quest.
function moveByKey(event) {
  if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return false;
  const by = event.key === "ArrowUp" ? -1 : event.key === "ArrowDown" ? 1 : 0;
  const row = by && event.target && event.target.closest && event.target.closest("#slots tbody tr");
  if (!row || !save || document.querySelector("dialog[open]")) return false;
  event.preventDefault();
  const from = Number(row.dataset.slot);
  const to = from + by;
  const action = event.target.dataset.action || "move";
  if (to < 1 || to > 6) return true;
  guarded(async () => {
    if (core._sv_swap_check(from, to) === 5) {
      // Two empty slots: nothing to exchange.
      notify(`スロット ${from} とスロット ${to} は、どちらも空きです。`);
      return;
    }
    if (await runMove(from, to)) focusRowButton(holdsAt(to) ? to : from, action);
  });
  return true;
}
