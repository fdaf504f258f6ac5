// クエストを追加: several quest files into the empty slots with one question, chosen or dropped on the page. The
// core chooses the slots (the empty ones in slot order, the files in the order given), so that every front end
// agrees.

function chooseQuests() {
  if (save) $("quests-input").click();
}

// Every way in goes through the one list of page_pack.js.
function addQuests(files) {
  return addQuestFiles(files);
}

function emptySlotCount() {
  let count = 0;
  for (let slot = 1; slot <= 6; slot++) if (core._sv_slot_number(slot) === 0) count++;
  return count;
}
