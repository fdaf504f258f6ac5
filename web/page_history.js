// 元に戻す and やり直し: every change since the save was opened, kept as the save's bytes after it, so that the
// player can step back and forth through them. Nothing is written to the device by a step: the module's save
// becomes those bytes again and its slots are read again, and whether a change is unsaved follows.

function beginHistory(bytes) {
  save.history = [bytes];
  save.at = 0;
}

// After a write into the module's save: its bytes become the newest step, and the steps undone before are gone. A
// write that left the bytes as they were (a quest file written over itself) is no step.
function recordChange() {
  const bytes = readFile(save.path);
  if (!bytes || sameBytes(bytes, save.history[save.at])) return;
  save.history.length = save.at + 1;
  save.history.push(bytes);
  save.at++;
  save.note = "";
  followChange();
}

// Whether there is something to keep (the save differs from the file on the device, or is a backup to restore)
// and whether a change is unsaved (neither saved in place nor downloaded as it is now).
function followChange() {
  const now = save.history[save.at];
  const differs = !sameBytes(now, save.original);
  // A save opened from its backup is there to be kept as it is: saving it restores it.
  save.changed = differs || isBackup(save.name);
  save.unsaved = differs && !(save.kept && sameBytes(now, save.kept));
}

const canUndo = () => !!save && save.at > 0;
const canRedo = () => !!save && save.at < save.history.length - 1;

// by: -1 for 元に戻す, +1 for やり直し. The module's file takes a copy: the step's bytes stay as they were.
async function stepThrough(by) {
  if (!save || (by < 0 ? !canUndo() : !canRedo())) return;
  const at = save.at + by;
  const before = save.history[save.at];
  if (!putFile(save.path, save.history[at].slice()) || withText(save.path, (p) => core._sv_open_save(p)) !== 1) {
    if (core._sv_failed()) await showCoreError();
    putFile(save.path, before.slice());
    withText(save.path, (p) => core._sv_open_save(p));
    return;
  }
  save.at = at;
  save.note = "";
  followChange();
  showSlots();
  // Every slot the step changed is named: an add of three goes back in one step.
  const slots = differingSlots(before, save.history[at]);
  rowIntoView(slots[0]);
  const done = by < 0 ? "元に戻しました" : "やり直しました";
  notify(slots.length ? `${done}（${slotWords(slots)}）。` : `${done}。`);
  const same = by < 0 ? $("undo") : $("redo");
  if (!focusOn(same)) focusOn(by < 0 ? $("redo") : $("undo"));
}

function showEditButtons() {
  $("edit-row").hidden = !save;
  $("undo").disabled = !canUndo();
  $("redo").disabled = !canRedo();
}

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, as a program's own keys: not while the player types in a field (which has its
// own undo) nor while a question or a box is open.
function editByKey(event) {
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return false;
  const key = event.key.toLowerCase();
  const by = key === "z" ? (event.shiftKey ? 1 : -1) : key === "y" && !event.shiftKey ? 1 : 0;
  if (!by) return false;
  const target = event.target;
  if (target && target.closest && target.closest("input, textarea, select, [contenteditable]")) return false;
  event.preventDefault();
  if (!save || document.querySelector("dialog[open]")) return true;
  guarded(() => stepThrough(by));
  return true;
}
