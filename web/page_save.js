// Keeping a change: 上書き保存 with its backup, where the browser writes files in place, and the downloads.

// The page writes the chosen file itself only through a handle that the browser gave for it.
const canSaveInPlace = () => !!save && !!save.handle && typeof save.handle.createWritable === "function";

// The way to keep the change: 上書き保存 where the browser writes the file in place, else the download. It sits in
// the bar that stays in view, so that focusing it moves nothing.
const primaryAction = () => (canSaveInPlace() ? $("save-in-place") : $("download-save"));

function focusSaveOffer() {
  if (!focusOn(primaryAction())) focusOn($("download-save"));
}

function whyNotInPlace() {
  if (save.copyAt)
    return "このブラウザに残したコピーなので、端末のファイルには上書き保存できません。変更後のセーブデータは、ダウンロードで保存できます。";
  if (save.demo)
    return (
      "デモのセーブデータは、このページが読み込んだもので、端末のファイルではありません。" +
      "変更後のセーブデータは、ダウンロードで保存できます。"
    );
  if (typeof window.showOpenFilePicker !== "function")
    return (
      "このブラウザでは、ページから端末のファイルを直接書き換えられないので、上書き保存はできません。"
    );
  return (
    "このセーブデータは、上書きできる形で開かれていません。変更後のセーブデータをダウンロードしてください。" +
    "次からは「セーブデータを開く」で開くと、上書き保存できます。"
  );
}

function download(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// A save opened from its backup (save.bin.bak) is kept under the save's own name: saving it restores it.
const backupName = /^(.+)\.bak$/i;
const isBackup = (name) => backupName.test(name);
const keptName = (name) => (isBackup(name) ? name.replace(backupName, "$1") : name);

function showSaveName() {
  const caption = $("save-name");
  if (save.copyAt) {
    const note = document.createElement("span");
    note.className = "backup";
    note.textContent = `（このブラウザに残した ${localTime(save.copyAt)} のコピー）`;
    caption.textContent = save.name;
    caption.append(" ", note);
    return;
  }
  if (!isBackup(save.name)) {
    setText(caption, save.name);
    return;
  }
  const note = document.createElement("span");
  note.className = "backup";
  note.textContent = `（バックアップ。保存すると ${keptName(save.name)} に戻します）`;
  caption.textContent = save.name;
  caption.append(" ", note);
}


// On a phone the bar is fixed over the page's end, which leaves it room as tall as the bar is: taken as soon as
// the bar is shown (the changed slot is brought into view right after), and again whenever it grows or shrinks. A
// hidden bar keeps the last height.
let barWatched = false;
function followBarHeight() {
  const bar = $("save-bar");
  const height = bar.hidden ? 0 : Math.ceil(bar.getBoundingClientRect().height);
  if (height) document.documentElement.style.setProperty("--bar-height", height + "px");
  if (barWatched || typeof ResizeObserver !== "function") return;
  barWatched = true;
  new ResizeObserver(followBarHeight).observe(bar);
}

function showSaveState() {
  $("first-steps").hidden = !!save;
  document.documentElement.classList.toggle("has-save", !!save);
  $("add-quests").hidden = !save;
  showEditButtons();
  const bar = $("save-bar");
  const state = $("save-state");
  $("downloads").hidden = !save || !save.changed;
  if (!save) {
    bar.hidden = true;
    return;
  }
  showChangedSlots(); // until the save is written
  const inPlace = canSaveInPlace();
  const name = keptName(save.name);
  setText(state, save.unsaved ? "未保存の変更があります。" : save.note);
  state.hidden = !state.textContent;
  bar.classList.toggle("unsaved", save.unsaved);
  state.classList.toggle("unsaved", save.unsaved);
  // The primary action in the bar, the other download in the list below.
  const saveButton = $("download-save");
  const place = inPlace ? $("download-save-row") : $("save-actions");
  if (saveButton.parentElement !== place) place.prepend(saveButton);
  $("download-save-row").hidden = !inPlace;
  saveButton.classList.toggle("primary", !inPlace);
  $("save-in-place").hidden = !inPlace;
  $("save-in-place").disabled = !save.changed;
  bar.hidden = !save.changed && !save.note;
  document.documentElement.classList.toggle("has-bar", !bar.hidden);
  $("in-place-row").hidden = !inPlace;
  $("backup-folder").hidden = !!save.beside || typeof window.showDirectoryPicker !== "function";
  $("in-place-note").hidden = !inPlace;
  setText($("in-place-note"), isBackup(save.name)
    ? `上書き保存すると、${save.name} の内容を ${name} に書き、今の ${name} を ${save.name} に残します。`
    : save.beside
      ? `上書きの前に、元のセーブデータを同じフォルダに ${name}.bak として残します。`
      : `上書きの前に、元のセーブデータを残すバックアップ (${name}.bak) の保存先を尋ねます。`);
  $("unchanged-note").hidden = inPlace || !!save.written || !!save.demo;
  // Named: for a save opened from its backup, the file to replace is the save, not the backup.
  setText($("unchanged-note"),
    `端末のセーブデータはまだ変わっていません。ダウンロードした ${name} を、元の ${name} と置き換えると、変更が反映されます。`);
  $("in-place-why").hidden = inPlace;
  setText($("in-place-why"), inPlace ? "" : whyNotInPlace());
  setText(saveButton, name + " をダウンロード");
  setText($("download-backup"), name + ".bak をダウンロード");
  followBarHeight();
}

function downloadSave() {
  if (!save || !save.changed) return;
  const bytes = currentSaveBytes();
  const name = keptName(save.name);
  download(name, bytes);
  keepVersion(bytes);
  save.kept = bytes;
  followChange();
  save.note = "";
  showSaveState();
  const replace = canSaveInPlace() || save.demo ? "" : `元の ${name} と置き換えると、変更が反映されます。`;
  notify(`${name} をダウンロードしました。${replace}`);
  offerNewVersion();
}

function downloadBackup() {
  if (!save) return;
  const name = keptName(save.name) + ".bak";
  download(name, save.original);
  notify(`${name} をダウンロードしました。`);
}

// Opening another save throws away a change that is neither saved nor downloaded: only after a Yes.
async function mayDiscard() {
  if (!save || !save.unsaved) return true;
  const yes = await ask(
    "確認",
    `${save.name} の変更はまだ保存されていません。\n保存しないで別のセーブデータを開きますか？`,
    "いいえを選ぶと、今の変更を保存できます。",
    true
  );
  if (!yes) focusSaveOffer();
  return yes;
}

const sameBytes = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

async function bytesOf(handle) {
  return new Uint8Array(await (await handle.getFile()).arrayBuffer());
}

async function mayWrite(handle) {
  if (await mayWriteNow(handle)) return true;
  return (await handle.requestPermission({ mode: "readwrite" })) === "granted";
}

// Whether the page may write through handle without the browser's question.
async function mayWriteNow(handle) {
  return typeof handle.queryPermission !== "function" || (await handle.queryPermission({ mode: "readwrite" })) === "granted";
}

// The browser asks its questions (may the page write a file, where a file goes) only within the press that led
// to them, and a picker uses the press up: so every question of a press is asked at once, the permissions first,
// before any is answered. What comes before this is quick (no question, nothing the player answers).
// asking: the handles whose writing is to be asked for; pick: the picker's options, or null for no picker.
async function askAtOnce(asking, pick) {
  const now = async (ask) => ask(); // called at once; what it throws becomes its refusal
  const permissions = asking.map((handle) => now(() => handle.requestPermission({ mode: "readwrite" })));
  const picking = pick ? now(() => window.showSaveFilePicker(pick)) : Promise.resolve(null);
  const answers = await Promise.allSettled(permissions);
  const picked = await picking.then((handle) => ({ handle }), (error) => ({ error }));
  const at = answers.findIndex((answer) => answer.status !== "fulfilled" || answer.value !== "granted");
  return {
    denied: at < 0 ? null : asking[at], // the first handle the page may not write through
    refusal: at < 0 ? null : answers[at].reason,
    picked: picked.handle || null,
    pickError: picked.error || null,
  };
}

// A file of the granted folder: its handle, or null when the folder holds no file of that name.
async function inFolder(folder, name) {
  return folder.getFileHandle(name).catch((error) => {
    if (!error || error.name !== "NotFoundError") throw error;
    return null;
  });
}

// The file on the device is still the one that was read (or last saved), so overwriting it loses nothing.
async function stillAsRead() {
  const file = await save.handle.getFile();
  if (file.size !== save.disk.size || file.lastModified !== save.disk.lastModified) return false;
  return sameBytes(new Uint8Array(await file.arrayBuffer()), save.original);
}

// createWritable writes a swap file that replaces the file only at close(); on any failure the swap file is
// dropped and the file stays as it was. What was written is read back before it counts as done.
async function writeWhole(handle, bytes) {
  const stream = await handle.createWritable();
  try {
    await stream.write(bytes);
    await stream.close();
  } catch (error) {
    await Promise.resolve(stream.abort()).catch(() => {});
    throw error;
  }
  // Closed: the file is replaced, even when it cannot be read back (a program may hold it open just then).
  const back = await bytesOf(handle).catch(() => null);
  if (!back || !sameBytes(back, bytes)) {
    const error = new Error(back ? `${handle.name} の中身が、書いた内容と違います` : `書いた ${handle.name} を読み返せません`);
    error.name = ""; // the page's own reason, said in its own words
    error.written = true; // closed: the file is no longer what it was
    throw error;
  }
}

// Removes the file name that a write made in folder and could not fill; one that holds anything stays.
async function removeIfEmpty(folder, name) {
  try {
    const file = await (await folder.getFileHandle(name)).getFile();
    if (file.size === 0) await folder.removeEntry(name);
  } catch (error) {
    // Gone already, or out of reach: nothing more to do.
  }
}

// The granted folder, when the save is directly in it.
async function folderBeside(handle) {
  if (!backupFolder || !handle) return null;
  const where = await backupFolder.resolve(handle).catch(() => null);
  return where && where.length === 1 ? backupFolder : null;
}

// The browser's reason, as its name (NotAllowedError) and message, or the page's own sentence.
function reasonOf(error) {
  const what = error ? [error.name, error.message].filter(Boolean).join(": ") : "";
  return what ? `(${what})` : "";
}

async function saveInPlace() {
  if (!save || !save.changed || !canSaveInPlace()) return;
  if (isBackup(save.name)) return restoreInPlace();
  const name = save.name;
  const current = currentSaveBytes();
  const fail = async (sentence, error, written) => {
    const kept = written ? "" : `${name} は元のままです。`;
    if (written) {
      save.written = true; // the device's file is no longer the one read
      showSaveState();
    }
    await showError(
      "上書き保存",
      `${name} に上書き保存できませんでした。\n\n${sentence}`,
      false,
      `${kept}変更後のセーブデータは、ダウンロードで保存できます。 ${reasonOf(error)}`.trim()
    );
    focusSaveOffer();
  };
  if (!current) return fail("変更後のセーブデータが読めません。");
  let askSave;
  try {
    askSave = !(await mayWriteNow(save.handle));
  } catch (error) {
    return fail(`${name} への書き込みが許可されませんでした。`, error);
  }
  const changedOnDevice = () =>
    showError(
      "エラー",
      `ErrorCode 0x03000000\n\n読み込んだ後に ${name} が変更されたので、上書きしませんでした。`,
      false,
      `${name} は変更されたままです。このページの変更は、ダウンロードで別に保存できます。` +
        "変更されたセーブデータで続けるには、開き直してください。"
    ).then(focusSaveOffer);
  try {
    if (!(await stillAsRead())) return changedOnDevice();
  } catch (error) {
    return fail(`${name} が読めません。`, error);
  }

  // The backup first, beside the save in the granted folder or where the player chooses. One missing from the
  // granted folder is made only to be written, and goes again when that fails.
  const bakName = name + ".bak";
  // The granted folder, where the write is still to be asked for or already allowed, else the picker.
  let beside = null;
  let askBeside = false;
  if (save.beside) {
    askBeside = !(await mayWriteNow(save.beside).catch(() => false));
    beside = save.beside;
  }
  if (!beside && typeof window.showSaveFilePicker !== "function")
    return fail("バックアップの保存先を選べないので、上書きしていません。");
  const asked = [askSave ? save.handle : null, askBeside ? beside : null].filter(Boolean);
  const answer = await askAtOnce(asked, beside ? null : {
    id: "sorvane-backup",
    suggestedName: name + ".bak",
    startIn: save.handle,
  });
  if (answer.pickError && answer.pickError.name === "AbortError") {
    save.note = "";
    $("save-state").textContent =
      "未保存の変更があります。バックアップの保存先が選ばれなかったので、上書きしていません。";
    $("save-state").hidden = false;
    focusSaveOffer();
    return;
  }
  if (answer.denied === save.handle) return fail(`${name} への書き込みが許可されませんでした。`, answer.refusal);
  if (answer.denied) return fail("バックアップのフォルダへの書き込みが許可されませんでした。", answer.refusal);
  if (answer.pickError) return fail("バックアップの保存先を選べませんでした。", answer.pickError);
  let backup = answer.picked;
  let folder = null; // the granted folder, while the backup is missing from it
  if (beside) {
    try {
      backup = await inFolder(beside, bakName);
    } catch (error) {
      return fail(`バックアップ (${bakName}) の場所が読めないので、上書きしていません。`, error);
    }
    if (!backup) folder = beside;
  }
  let made = false;
  try {
    if (backup && (await backup.isSameEntry(save.handle)))
      return fail(`バックアップの保存先に ${name} そのものが選ばれました。別の名前を選んでください。`);
    if (!backup) {
      backup = await folder.getFileHandle(bakName, { create: true });
      made = true;
    }
    await writeWhole(backup, save.original);
  } catch (error) {
    if (made && !(error && error.written)) await removeIfEmpty(folder, bakName);
    return fail(`バックアップ (${backup ? backup.name : bakName}) を書けなかったので、上書きしていません。`, error);
  }

  // The player may have spent a while in the dialog: the save must still be the one read.
  try {
    if (!(await stillAsRead())) return changedOnDevice();
    await writeWhole(save.handle, current);
  } catch (error) {
    const written = !!(error && error.written);
    // Once the write was closed, the save as it was is only in the backup.
    const where = written ? "に" : "にも";
    return fail(`書き込みに失敗しました。元のセーブデータは ${backup.name} ${where}あります。`, error, written);
  }
  // A file that cannot be read again counts as changed at the next 上書き保存, which then refuses.
  const file = await save.handle.getFile().catch(() => null);
  save.disk = file ? { size: file.size, lastModified: file.lastModified } : { size: -1, lastModified: -1 };
  save.original = current;
  keepVersion(current);
  followChange();
  save.note = `${name} に上書き保存しました。保存前の内容は ${backup.name} にあります。`;
  showSaveState();
  notify(save.note);
  focusOn($("save-state"));
}

// 上書き保存 of a save opened from its backup restores it: the save's own file (save.bin, beside it in the granted
// folder or where the player chooses) gets the page's save, and the backup gets what that file held, so that the
// player can go back again. The save's file is written first: until then both files are as they were, and the
// page still holds the backup's bytes for download whatever fails. Every check comes before a file is made: a
// save's file missing from the granted folder is made only to be written, and goes again when that fails.
async function restoreInPlace() {
  const bakName = save.name;
  const name = keptName(bakName);
  const current = currentSaveBytes();
  const fail = async (sentence, error) => {
    await showError("上書き保存", `${name} に保存できませんでした。\n\n${sentence}`, false,
      `変更後のセーブデータは、ダウンロードで保存できます。 ${reasonOf(error)}`.trim());
    focusSaveOffer();
  };
  const changedOnDevice = () => fail(`読み込んだ後に ${bakName} が変更されたので、保存しませんでした。`);
  // What needs no save's file, before a dialog that may make one.
  let askBackup;
  try {
    askBackup = !(await mayWriteNow(save.handle));
    if (!(await stillAsRead())) return changedOnDevice();
  } catch (error) {
    return fail(`${bakName} が読めません。`, error);
  }
  // The granted folder, where the write is still to be asked for or already allowed, else the picker.
  let beside = null;
  let askBeside = false;
  if (save.beside) {
    askBeside = !(await mayWriteNow(save.beside).catch(() => false));
    beside = save.beside;
  }
  if (!beside && typeof window.showSaveFilePicker !== "function") return fail(`${name} の場所を選べません。`);
  const asked = [askBackup ? save.handle : null, askBeside ? beside : null].filter(Boolean);
  const answer = await askAtOnce(asked,
    beside ? null : { id: "sorvane-save", suggestedName: name, startIn: save.handle });
  if (answer.pickError && answer.pickError.name === "AbortError") {
    save.note = "";
    const unsaved = save.unsaved ? "未保存の変更があります。" : "";
    $("save-state").textContent = `${unsaved}保存先が選ばれなかったので、${name} に保存していません。`;
    $("save-state").hidden = false;
    focusSaveOffer();
    return;
  }
  if (answer.denied === save.handle) return fail(`${bakName} への書き込みが許可されませんでした。`, answer.refusal);
  if (answer.denied) return fail(`${name} のフォルダへの書き込みが許可されませんでした。`, answer.refusal);
  if (answer.pickError) return fail(`${name} の場所を選べませんでした。`, answer.pickError);
  let target = answer.picked;
  let folder = null; // the granted folder, where the save's file is missing until it is written
  if (beside) {
    try {
      target = await inFolder(beside, name);
    } catch (error) {
      return fail(`${name} の場所が読めません。`, error);
    }
    if (!target) folder = beside;
  }
  let prior = new Uint8Array(0);
  let made = false;
  try {
    if (target) {
      if (await target.isSameEntry(save.handle))
        return fail(`保存先に ${bakName} そのものが選ばれました。${name} を選んでください。`);
      if (!(await mayWrite(target))) return fail(`${name} への書き込みが許可されませんでした。`);
    }
    // The player may have spent a while in the dialog: the backup must still be the one read.
    if (!(await stillAsRead())) return changedOnDevice();
    if (target) {
      prior = await bytesOf(target);
    } else {
      target = await folder.getFileHandle(name, { create: true });
      made = true;
    }
    await writeWhole(target, current);
  } catch (error) {
    const written = !!(error && error.written);
    if (made && !written) await removeIfEmpty(folder, name);
    return fail(written ? `${name} の書き込みを確かめられませんでした。` : `${name} を書けませんでした。`, error);
  }
  // The save's own file holds the page's save now; what it held before goes into the backup.
  let kept = `前の ${name} は ${bakName} にあります。`;
  if (prior.length === 0) kept = `${name} は新しく作りました。`;
  else if (sameBytes(prior, current)) kept = `${name} は元からこの内容でした。`;
  else {
    try {
      await writeWhole(save.handle, prior);
    } catch (error) {
      kept = "";
      const answer = await showError(
        "上書き保存",
        `${name} に保存しましたが、前の ${name} を ${bakName} に残せませんでした。`,
        false,
        `前の ${name} は、ダウンロードで残せます。 ${reasonOf(error)}`.trim(),
        `前の ${name} を ${bakName} としてダウンロード`
      );
      if (answer === "other") download(bakName, prior);
    }
  }
  const file = await target.getFile().catch(() => null);
  save.name = name;
  save.handle = target;
  save.beside = await folderBeside(target);
  save.disk = file ? { size: file.size, lastModified: file.lastModified } : { size: -1, lastModified: -1 };
  save.original = current;
  keepVersion(current);
  followChange();
  save.note = `${bakName} を ${name} に戻しました。${kept}`;
  showSlots();
  notify(save.note);
  focusOn($("save-state"));
}

async function chooseBackupFolder() {
  if (!save || !save.handle || typeof window.showDirectoryPicker !== "function") return;
  let folder;
  try {
    folder = await window.showDirectoryPicker({ id: "sorvane-folder", mode: "readwrite", startIn: save.handle });
  } catch (error) {
    focusOn($("backup-folder"));
    return;
  }
  const previous = backupFolder;
  backupFolder = folder;
  save.beside = await folderBeside(save.handle);
  if (!save.beside) {
    backupFolder = previous;
    await showError("バックアップのフォルダ", `選んだフォルダには ${save.name} がありません。`, false,
      `${save.name} のあるフォルダを選んでください。`);
    focusOn($("backup-folder"));
    return;
  }
  showSaveState();
  focusOn($("save-in-place"));
}

function currentSaveBytes() {
  return save.history[save.at];
}

let backupFolder = null; // a folder the player granted for the backups beside the save

// 上書き保存 pressed again (a double click, Ctrl+S) while one waits or runs is the same press, not a second
// attempt that would ask for the backup's place again after the first was cancelled or failed.
let saving = false;
function requestSave() {
  if (saving) return;
  saving = true;
  guarded(() => saveInPlace().finally(() => (saving = false)));
}
