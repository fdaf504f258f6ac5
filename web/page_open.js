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

// file: what was chosen or dropped; handle: the browser's handle for writing it in place, or null.
async function openSave(file, handle, started, askFirst) {
  if (isQuestFile(file.name)) {
    await showError(
      "クエストデータ",
      `${file.name} はクエストデータです。ここで開けるのはセーブデータ (*.bin) です。`,
      false,
      "クエストデータをスロットに書き込むには、セーブデータを開いてから、書き込みたいスロットの「書き込み」で選んでください。"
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
    if (core._sv_failed()) await showCoreError();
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
    changed: false,
    unsaved: false,
    note: "",
  };
  showSlots();
  focusOn($("open"));
  requestAnimationFrame(() => {
    document.body.dataset.openMs = (performance.now() - started).toFixed(2);
  });
}

// A handle's file, or the file itself when there is no handle or it cannot be read.
async function fileOf(handle, file) {
  if (!handle) return file;
  return handle.getFile().catch(() => file);
}

const saveTypes = [{ description: "セーブデータ(*.bin)", accept: { "application/octet-stream": [".bin"] } }];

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
