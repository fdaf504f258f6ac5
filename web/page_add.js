// クエストを追加: several quest files into the empty slots with one question, chosen or dropped on the page. The
// core chooses the slots (the empty ones in slot order, the files in the order given), so that every front end
// agrees.

function chooseQuests() {
  if (save) $("quests-input").click();
}

async function addQuests(files) {
  if (!save || files.length === 0) return;
  const paths = files.map((file, i) => `/add/${i}/${file.name}`);
  for (let i = 0; i < files.length; i++) await handOver(paths[i], files[i]);
  const list = paths.join("\n");
  let replace = null;
  const done = await runAskingStep((answer) => withText(list, (p) => core._sv_add(p, answer)), {
    refused: async () => {
      const i = core._sv_refused_file();
      const file = files[i];
      if (!file)
        return showCoreError(null,
          "何も書き込んでいません。クエストデータを空きスロットの数までにするか、先にスロットを削除してください。");
      const more = `追加できないクエストデータ：${file.name}\n何も書き込んでいません。`;
      const slot = await refuseQuest(file, more);
      if (slot) replace = { slot, file, rest: files.filter((f, k) => k !== i) };
    },
  });
  for (const path of paths) removeFile(path);
  if (done) {
    changed(firstAdded(), addedSentence());
    focusOn($("add-quests"));
    return;
  }
  // The slot that holds the number gets that quest file; the others then go into the empty slots as asked.
  if (replace) {
    if ((await importInto(replace.slot, replace.file)) && replace.rest.length) await addQuests(replace.rest);
    return;
  }
  focusOn($("add-quests"));
}

function emptySlotCount() {
  let count = 0;
  for (let slot = 1; slot <= 6; slot++) if (core._sv_slot_number(slot) === 0) count++;
  return count;
}

function addedSentence() {
  const slots = [];
  for (let i = 0; i < core._sv_change_count(); i++) slots.push(core._sv_change_slot(i));
  return `スロット ${slots.join("・")} にクエストを追加しました。`;
}

// The first slot that the add wrote, to keep in view.
function firstAdded() {
  const count = core._sv_change_count();
  return count > 0 ? core._sv_change_slot(0) : 0;
}
