// Opening a save: chosen through the browser's picker or the file input, or dropped on the page.

// A file the browser cannot read is not handed over: the core then finds none and says so as the window does.
async function handOver(path, file) {
  const bytes = await file.arrayBuffer().then(
    (buffer) => new Uint8Array(buffer),
    () => null
  );
  if (bytes) putFile(path, bytes);
  return bytes;
}

const isQuestFile = (name) => /\.que$/i.test(name);
// A file is told by its size first, whatever its name: a save is 462,848 bytes, a quest file 26,640; a file of
// another size (an encrypted save, a damaged file) by its name, and the core then says what is wrong with it.
const saveFileSize = 0x71000;
const questFileSize = 0x6810;
function isQuest(file) {
  if (file.size === saveFileSize) return false;
  if (file.size === questFileSize) return true;
  return isQuestFile(file.name);
}

// file: what was chosen or dropped; handle: the browser's handle for writing it in place, or null; copy: for the
// copy this browser kept of a save, { at, said }, its time and what to say of it.
async function openSave(file, handle, started, askFirst, copy) {
  if (isQuest(file)) {
    await showError(
      "クエストデータ",
      `${file.name} はクエストデータです。ここで開けるのはセーブデータ (*.bin) です。`,
      false,
      "クエストデータは、セーブデータを開いてから、このページにドロップするか「クエストを追加」で選ぶと、空きスロットに入ります。" +
        "決まったスロットには、そのスロットの「書き込み」で書き込めます。"
    );
    focusOn($("open"));
    return;
  }
  if (askFirst && !(await mayDiscard())) return;
  loadCore();
  await coreLoaded;
  const path = "/save" + ++opened + "/" + file.name;
  const bytes = await handOver(path, file);
  if (withText(path, (p) => core._sv_open_save(p)) !== 1) {
    removeFile(path);
    if (core._sv_failed()) await showCoreError(file);
    focusOn($("open"));
    return;
  }
  if (save) removeFile(save.path);
  save = {
    name: file.name,
    path: path,
    original: bytes,
    handle: handle,
    disk: { size: file.size, lastModified: file.lastModified },
    beside: handle && backupFolder ? await folderBeside(handle) : null,
    changed: isBackup(file.name), // a backup is offered as a restore at once
    unsaved: false,
    kept: null, // the bytes last downloaded
    note: "",
    copyAt: copy ? copy.at : 0,
  };
  beginHistory(bytes);
  showSlots();
  // The first slot's first step: what the player came for.
  focusOn(rowButton(1, "export")) || focusOn(rowButton(1, "import"));
  requestAnimationFrame(() => {
    document.body.dataset.openMs = (performance.now() - started).toFixed(2);
    // Said once the slots are drawn: the notice is no part of the open's first frame.
    setTimeout(() => notify(copy ? copy.said : `${file.name} を開きました。`), 0);
  });
  keepVersion(bytes, true);
  await placeHandedQuests(); // quest files handed before go into this save's empty slots, or wait for 書き込み
}

// A handle's file, or the file itself when there is no handle or it cannot be read.
async function fileOf(handle, file) {
  if (!handle) return file;
  return handle.getFile().catch(() => file);
}

const saveTypes = [{ description: "セーブデータ(*.bin, *.bak)", accept: { "application/octet-stream": [".bin", ".bak"] } }];

// Through the browser's file picker where it gives a handle for saving in place, else through the file input.
function chooseSave() {
  guarded(async () => {
    if (!(await mayDiscard())) return;
    if (typeof window.showOpenFilePicker !== "function") {
      $("save-input").click();
      return;
    }
    let handle;
    try {
      [handle] = await window.showOpenFilePicker({ id: "sorvane-save", types: saveTypes });
    } catch (error) {
      return; // no file chosen
    }
    const started = performance.now();
    const file = await handle.getFile().catch(() => null);
    if (!file) return openUnreadable(handle.name);
    await openSave(file, handle, started, false);
  });
}

// A chosen file that cannot be read: the core finds no file and says so as the window does.
async function openUnreadable(name) {
  loadCore();
  await coreLoaded;
  const path = "/save" + ++opened + "/" + name;
  if (withText(path, (p) => core._sv_open_save(p)) !== 1 && core._sv_failed()) await showCoreError();
  focusOn($("open"));
}

// Files dropped on the page: a save opens (asked first when a change is unsaved), and quest files go into the
// empty slots of the save that is open, or of the save dropped with them.
async function openDropped(files, handle, started) {
  const saveFile = files.find((file) => !isQuest(file));
  const quests = files.filter(isQuest);
  keepQuestFiles(quests);
  if (saveFile) {
    const before = save;
    await openSave(await fileOf(handle, saveFile), handle, started, true);
    if (save === before) return;
  } else if (!save) {
    await openSave(quests[0], null, started, false);
    return;
  }
  await addQuests(quests);
}

// The demo save beside a served page, opened as any save (served only: a page opened from its folder reads no
// file by itself).
async function openDemo() {
  const started = performance.now();
  const url = $("demo").getAttribute("href");
  const response = await fetch(url).catch(() => null);
  if (!response || !response.ok) {
    $("demo-row").hidden = true;
    await showError("デモのセーブデータ", `デモのセーブデータ (${url}) を読み込めませんでした。`, false,
      "このページと同じ場所に demo フォルダがあるか、ネットワークにつながっているかを確かめてください。");
    focusOn($("open"));
    return;
  }
  const bytes = await response.arrayBuffer();
  const before = save;
  await openSave(new File([bytes], "demo-save.bin"), null, started, true);
  // No file of the device's: its notes say so instead of how to save it in place or to replace it.
  if (save && save !== before) {
    save.demo = true;
    showSaveState();
  }
}

function showDemoOffer() {
  const served = location.protocol === "http:" || location.protocol === "https:";
  $("demo-row").hidden = !served;
  $("demo-note").hidden = served;
}
