// クエストを追加 with any number of quest files: one list of every file with what it is (which empty slot it goes
// into, already in the save, the same as another file, the same quest number as another file, not a quest file,
// unreadable), a check box for each file that can go in, and one question for what is checked. What is checked
// goes in with one write of the save (one step of 元に戻す), all or none. addQuestFiles is the one way in: the
// chooser, a drop, files handed to the page and the quest library all call it.

// Each file as the list knows it: { fileName, size, bytes }, bytes null when it cannot be read (reason then says
// why). files: File objects or { name, bytes }.
async function readQuestFiles(files) {
  return Promise.all(
    files.map(async (file) => {
      // A File has a bytes() of its own in newer browsers: only what is not a Blob comes as { name, bytes }
      // (a Uint8Array or an ArrayBuffer).
      if (!(file instanceof Blob)) {
        const bytes = new Uint8Array(file.bytes);
        return { fileName: file.name, size: bytes.length, bytes, reason: "" };
      }
      try {
        const bytes = new Uint8Array(await file.arrayBuffer());
        return { fileName: file.name, size: bytes.length, bytes, reason: "" };
      } catch (error) {
        return { fileName: file.name, size: file.size || 0, bytes: null, reason: reasonOf(error) };
      }
    })
  );
}

function judgedText(entry) {
  switch (entry.state) {
    case "in-save":
      return entry.sameAsSlot
        ? `このセーブデータのスロット ${entry.slot} に、同じクエストがあります。`
        : `クエスト番号 ${entry.number} は、このセーブデータのスロット ${entry.slot} にあります（中身は違います）。`;
    case "same":
      return `${entry.otherName} と同じ中身です（1 つとして数えます）。`;
    case "not-quest":
      return `クエストデータではありません：${entry.why}`;
    case "unreadable":
      return `読み込めません。${entry.why}`.trim();
    default:
      return "";
  }
}

// The core's verdicts as the list's: a quest that goes in or would with room is one to check; so is one of two
// files with one number and other bytes, which the player may choose between (see rivals).
const listedStates = {
  "goes-in": "fits",
  "no-room": "fits",
  "same-number": "fits",
  "in-save": "in-save",
  "same-bytes": "same",
  "not-quest": "not-quest",
  unreadable: "unreadable",
};

// What each file is, against the save that is open, before anything is chosen: the core judges the files whole
// (sv_judge_pack), the page adds whether a file the save holds has the slot's own bytes.
function judgeQuestFiles(entries) {
  const saveBytes = currentSaveBytes();
  const paths = entries.map((entry, i) => `/pack/${i}/${entry.fileName}`);
  entries.forEach((entry, i) => entry.bytes && putFile(paths[i], entry.bytes.slice()));
  const judged = withText(paths.join("\n"), (p) => core._sv_judge_pack(p)) === entries.length;
  for (const path of paths) removeFile(path);
  entries.forEach((entry, i) => {
    const verdict = judged ? text(core._sv_pack_verdict(i)) : "unreadable";
    entry.state = listedStates[verdict] || "unreadable";
    entry.number = judged ? core._sv_pack_number(i) : 0;
    entry.title = judged ? text(core._sv_pack_name(i)) : "";
    entry.slot = judged ? core._sv_pack_slot(i) : 0;
    entry.other = judged ? core._sv_pack_other(i) : -1;
    entry.why = judged ? text(core._sv_pack_reason(i)) : "";
    // A file the browser could not read is said with the browser's reason, not as missing.
    if (!entry.bytes) {
      entry.state = "unreadable";
      entry.why = entry.reason;
    } else if (entry.state === "not-quest") {
      entry.why = entry.size !== questFileSize
        ? `${byteCount(entry.size)} バイトです（クエストデータは 26,640 バイトです）。`
        : "クエスト番号が 0 です（0 は空きスロットを表す番号です）。";
    } else if (entry.state === "same") {
      entry.otherName = entries[entry.other].fileName;
    } else if (entry.state === "in-save") {
      entry.sameAsSlot = sameBytes(slotBytes(saveBytes, entry.slot), entry.bytes);
    }
  });
  // The same number as another file with other bytes: both named, and only one of them may be checked.
  for (const entry of entries) {
    entry.rivals = entry.state !== "fits" ? [] :
      entries.filter((other) => other !== entry && other.state === "fits" && other.number === entry.number);
  }
}

function emptySlots() {
  const slots = [];
  for (let slot = 1; slot <= 6; slot++) if (core._sv_slot_number(slot) === 0) slots.push(slot);
  return slots;
}

// The list's rows, made once per add; the check boxes then follow the rules (see followChecks).
function packRows(entries) {
  const list = $("pack-list");
  list.textContent = "";
  entries.forEach((entry, i) => {
    const item = document.createElement("li");
    item.dataset.state = entry.state;
    const box = document.createElement("input");
    box.type = "checkbox";
    box.id = `pack-file-${i}`;
    box.setAttribute("aria-describedby", `pack-what-${i}`);
    const label = document.createElement("label");
    label.htmlFor = box.id;
    const file = document.createElement("span");
    file.className = "pack-file-name";
    file.textContent = entry.fileName;
    label.append(file);
    // The quest it holds, where it is one.
    if (entry.bytes && entry.state !== "not-quest" && entry.state !== "unreadable") {
      const quest = document.createElement("span");
      quest.className = "pack-quest";
      quest.textContent = questName(entry.number, entry.title);
      label.append(quest);
    }
    const what = document.createElement("p");
    what.className = "pack-what";
    what.id = `pack-what-${i}`;
    item.append(box, label, what);
    // A quest whose number a slot holds with other bytes can go over that slot instead.
    if (entry.state === "in-save" && !entry.sameAsSlot) {
      const replace = document.createElement("button");
      replace.value = `replace-${i}`;
      replace.textContent = `スロット ${entry.slot} を置き換える`;
      replace.setAttribute("aria-label", `${entry.fileName} で、スロット ${entry.slot} を置き換える`);
      item.append(replace);
    }
    list.append(item);
  });
}

// As many checked as there are empty slots, a file whose number a checked file has left unchecked; each checked
// file is said with the slot it goes into, each one that cannot be checked with why.
function followChecks(entries, empty) {
  const boxes = entries.map((entry, i) => $(`pack-file-${i}`));
  const checked = entries.filter((entry, i) => boxes[i].checked);
  entries.forEach((entry, i) => {
    const box = boxes[i];
    const what = $(`pack-what-${i}`);
    let sentence = judgedText(entry);
    let can = entry.state === "fits";
    // Another file of the same number with other bytes: the player chooses which, if either, goes in.
    const rivals = entry.rivals.length
      ? `${entry.rivals.map((other) => other.fileName).join("、")} と同じクエスト番号 ${entry.number} です（中身は違います）。`
      : "";
    if (box.checked) {
      sentence = `スロット ${empty[checked.indexOf(entry)]} に入ります。` + rivals;
    } else if (can) {
      const rival = entry.rivals.some((other) => checked.includes(other));
      const full = checked.length >= empty.length;
      can = !rival && !full;
      sentence = rival
        ? rivals + "チェックできるのはどちらか 1 つです。"
        : full
          ? rivals + (empty.length ? `空きスロットは ${empty.length} 個だけです。ほかのチェックを外すと選べます。` : "空きスロットがありません。")
          : rivals
            ? rivals + "どちらか 1 つをチェックできます。"
            : "チェックすると、空きスロットに入ります。";
    }
    box.disabled = !can;
    box.closest("li").classList.toggle("checked", box.checked);
    what.textContent = sentence;
  });
  const count = checked.length;
  $("pack-yes").disabled = count === 0;
  $("pack-question").textContent = count
    ? `チェックした ${count} 個のクエストを、${slotWords(empty.slice(0, count))} に書き込みますか？`
    : "書き込めるクエストデータがチェックされていません。";
  return checked;
}

// The first files that fit, as many as there are empty slots; of files that share a number, none (the core lets
// neither in: which one is the player's choice).
function checkFirstThatFit(entries, empty) {
  let count = 0;
  entries.forEach((entry, i) => {
    $(`pack-file-${i}`).checked = entry.state === "fits" && !entry.rivals.length && count < empty.length && ++count > 0;
  });
}

function summaryOf(entries, empty) {
  // Files of one number count once: only one of them can go in.
  const fit = new Set(entries.filter((entry) => entry.state === "fits").map((entry) => entry.number)).size;
  const room = empty.length ? `空きスロットは ${empty.length} 個（${slotWords(empty)}）です。` : "空きスロットはありません。";
  return `クエストデータ ${entries.length} 個のうち、追加できるのは ${fit} 個です。${room}`;
}

// The one way in: quest files (File objects, or { name, bytes }) shown in one list, and what the player checks
// written into the empty slots after that one question. Gives whether anything was written.
async function addQuestFiles(files) {
  if (!save || !files.length) return false;
  const entries = await readQuestFiles(files);
  judgeQuestFiles(entries);
  const empty = emptySlots();
  packRows(entries);
  checkFirstThatFit(entries, empty);
  let checked = followChecks(entries, empty);
  $("pack-summary").textContent = summaryOf(entries, empty);
  const list = $("pack-list");
  const follow = () => (checked = followChecks(entries, empty));
  list.addEventListener("change", follow);
  const answer = await showDialog($("pack"), checked.length ? "yes" : "no");
  list.removeEventListener("change", follow);
  const replace = /^replace-(\d+)$/.exec(answer);
  if (replace) {
    const i = Number(replace[1]);
    const bytes = entries[i].bytes;
    const file = { name: entries[i].fileName, size: bytes.length, arrayBuffer: async () => bytes.slice().buffer };
    const done = await importInto(entries[i].slot, file);
    const rest = files.filter((f, k) => k !== i);
    if (done && rest.length) return (await addQuestFiles(rest)) || done;
    return done;
  }
  if (answer !== "yes" || !checked.length) {
    focusOn($("add-quests"));
    return false;
  }
  return writeChecked(entries, checked);
}

// The checked files in the order listed, through the core's add: the slots it names must be the ones the list said.
async function writeChecked(entries, checked) {
  const paths = checked.map((entry) => `/add/${entries.indexOf(entry)}/${entry.fileName}`);
  checked.forEach((entry, i) => putFile(paths[i], entry.bytes.slice()));
  const list = paths.join("\n");
  const said = emptySlots().slice(0, checked.length);
  let done = false;
  let elsewhere = false; // the core would put them into other slots than the list said: nothing is written
  if (withText(list, (p) => core._sv_add(p, 0)) !== 1 && core._sv_asked()) {
    const named = [];
    for (let i = 0; i < core._sv_change_count(); i++) named.push(core._sv_change_slot(i));
    elsewhere = named.join() !== said.join();
    if (!elsewhere) done = withText(list, (p) => core._sv_add(p, 1)) === 1;
  }
  const failed = core._sv_failed();
  for (const path of paths) removeFile(path);
  if (done) {
    const left = entries.length - checked.length;
    changed(said[0], `${slotWords(said)} にクエストを追加しました。` + (left ? `ほかの ${left} 個は追加していません。` : ""));
  } else if (failed) {
    await showCoreError(null, "何も書き込んでいません。");
  } else if (elsewhere) {
    await showError("クエストを追加", "一覧とは違うスロットに入るので、何も書き込んでいません。", false,
      "もう一度「クエストを追加」で選んでください。");
  }
  focusOn($("add-quests"));
  return done;
}

// Y and N answer the list as they answer a question; Space still checks a box.
function answerPackByKey(event) {
  if (event.repeat || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
  const key = event.key.toLowerCase();
  const button = key === "y" ? $("pack-yes") : key === "n" ? $("pack-no") : null;
  if (!button) return;
  event.preventDefault();
  if (!button.disabled) button.click();
}
