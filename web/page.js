// The page's front end on the core: it reads the files the user chooses or drops, hands their bytes to the module,
// shows the six slots, asks the window's questions in its own dialogs and offers what the core wrote as downloads.
// Nothing leaves the browser: there is no request after the page has loaded.
"use strict";

(function () {
  const $ = (id) => document.getElementById(id);
  let core = null;
  let coreLoaded = null; // the module, once loaded (see loadCore)
  let save = null; // { name, path, original, changed }
  let opened = 0; // each save opened gets a folder of its own in the module's memory

  // --- calls into the module -------------------------------------------------------------------------------------

  function withText(text, use) {
    const size = core.lengthBytesUTF8(text) + 1;
    const pointer = core._malloc(size);
    core.stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      core._free(pointer);
    }
  }

  // The module's file takes the bytes as they are, with no copy: the core never writes a file in place (it writes
  // a whole new file and puts it in place), so they stay the file as chosen, which the save as it was is made of.
  function putFile(path, bytes) {
    try {
      core.putFile(path, bytes);
      return true;
    } catch (error) {
      removeFile(path);
      return false;
    }
  }

  function readFile(path) {
    const size = withText(path, (p) => core._sv_file_size(p));
    if (size < 0) return null;
    const data = core._malloc(Math.max(size, 1));
    try {
      if (withText(path, (p) => core._sv_read_file(p, data, size)) !== 1) return null;
      return core.HEAPU8.slice(data, data + size);
    } finally {
      core._free(data);
    }
  }

  function removeFile(path) {
    withText(path, (p) => core._sv_remove_file(p));
  }

  const text = (pointer) => core.UTF8ToString(pointer);

  // The core's own texts are code page 932, as the window shows them; the browser's Shift_JIS decoder is that table.
  const cp932 = new TextDecoder("shift_jis");
  function cp932Text(pointer) {
    let end = pointer;
    while (core.HEAPU8[end] !== 0) end++;
    return cp932.decode(core.HEAPU8.subarray(pointer, end));
  }

  // --- dialogs ---------------------------------------------------------------------------------------------------

  // Gives the value of the button that closed the dialog, or "" when it was closed any other way (Escape, the
  // browser's own close, a script's close()): only a button pressed is an answer, so nothing else is a Yes.
  function showDialog(dialog) {
    return new Promise((resolve) => {
      const form = dialog.querySelector("form");
      let answer = "";
      const pressed = (event) => {
        answer = event.submitter ? event.submitter.value : "";
      };
      form.addEventListener("submit", pressed);
      dialog.addEventListener(
        "close",
        () => {
          form.removeEventListener("submit", pressed);
          resolve(answer);
        },
        { once: true }
      );
      dialog.returnValue = "";
      try {
        dialog.showModal();
      } catch (error) {
        form.removeEventListener("submit", pressed);
        resolve("");
      }
    });
  }

  function showError(caption, message, encrypted, more) {
    $("error-caption").textContent = caption;
    $("error-text").textContent = message;
    $("error-way").hidden = !encrypted;
    $("error-more").textContent = more || "";
    $("error-more").hidden = !more;
    return showDialog($("error"));
  }

  // The error box of the last step: the window's caption, code and sentence; for an encrypted save also the way on.
  function showCoreError() {
    const encrypted = core._sv_error_code() === 0x200; // ErrorCode 0x00000200: an encrypted save
    return showError(cp932Text(core._sv_error_caption()), cp932Text(core._sv_error()), encrypted, "");
  }

  // A question; true only for はい. more is a sentence of the page's own below the question, or empty.
  async function ask(caption, message, more) {
    $("question-caption").textContent = caption;
    $("question-text").textContent = message;
    $("question-more").textContent = more || "";
    $("question-more").hidden = !more;
    return (await showDialog($("question"))) === "yes";
  }

  // The window's question of the last step, as the window words it.
  function askCoreQuestion(more) {
    const name = text(core._sv_question_name());
    const message = cp932Text(core._sv_question_format())
      .replace("%d", String(core._sv_question_number()))
      .replace("%s", () => name);
    return ask(cp932Text(core._sv_question_caption()), message, more);
  }

  // Runs a step that may ask: first answered No, which writes nothing; after the user's Yes, again answered Yes.
  async function runAskingStep(step, more) {
    if (step(0) === 1) return true;
    if (core._sv_failed()) {
      await showCoreError();
      return false;
    }
    if (!core._sv_asked() || !(await askCoreQuestion(more))) return false;
    if (step(1) === 1) return true;
    if (core._sv_failed()) await showCoreError();
    return false;
  }

  // --- focus -------------------------------------------------------------------------------------------------------

  function focusOn(element) {
    if (!element || !element.isConnected || element.disabled || element.closest("[hidden]")) return false;
    element.scrollIntoView({ block: "nearest" });
    element.focus({ preventScroll: true });
    return true;
  }

  // Back to the slot's button that started the step, which may have been disabled by it.
  function focusRowButton(slot, action) {
    const at = (a) => $("slots").querySelector(`button[data-slot="${slot}"][data-action="${a}"]`);
    if (!focusOn(at(action))) focusOn(at("import"));
  }

  // After a change: the whole offer into view, the way to keep the change focused.
  function focusSaveOffer() {
    $("downloads").scrollIntoView({ block: "nearest" });
    if (!focusOn(canSaveInPlace() ? $("save-in-place") : $("download-save"))) focusOn($("download-save"));
  }

  // --- the save's state and the ways to keep a change ----------------------------------------------------------------

  // The page writes the chosen file itself only through a handle that the browser gave for it.
  const canSaveInPlace = () => !!save && !!save.handle && typeof save.handle.createWritable === "function";

  function whyNotInPlace() {
    if (typeof window.showOpenFilePicker !== "function")
      return (
        "このブラウザは、ページが端末のファイルを書き換える機能 (File System Access API) を持たないので、上書き保存はできません。" +
        "変更後のセーブデータをダウンロードして、元のファイルと置き換えてください。"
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

  function showSaveState() {
    $("downloads").hidden = !save || !save.changed;
    const state = $("save-state");
    if (!save) {
      state.hidden = true;
      return;
    }
    const inPlace = canSaveInPlace();
    if (save.unsaved)
      state.textContent =
        "未保存の変更があります。" +
        (inPlace ? "上書き保存するか、ダウンロードしてください。" : "変更後のセーブデータをダウンロードしてください。");
    else state.textContent = save.note;
    state.hidden = !state.textContent;
    state.classList.toggle("unsaved", save.unsaved);
    $("in-place-row").hidden = !inPlace;
    $("backup-folder").hidden = !!save.beside || typeof window.showDirectoryPicker !== "function";
    $("in-place-note").hidden = !inPlace;
    $("in-place-note").textContent = save.beside
      ? `上書きの前に、元のセーブデータを同じフォルダに ${save.name}.bak として残します。`
      : `上書きの前に、元のセーブデータを残すバックアップ (${save.name}.bak) の保存先を尋ねます。`;
    $("unchanged-note").hidden = !!save.written;
    $("in-place-why").hidden = inPlace;
    $("in-place-why").textContent = inPlace ? "" : whyNotInPlace();
    $("download-save").textContent = save.name + " をダウンロード";
    $("download-backup").textContent = save.name + ".bak をダウンロード";
  }

  // Opening another save throws away a change that is neither saved nor downloaded: only after a Yes.
  async function mayDiscard() {
    if (!save || !save.unsaved) return true;
    const yes = await ask(
      "確認",
      `${save.name} の変更はまだ保存されていません。\n保存しないで別のセーブデータを開きますか？`,
      "いいえを選ぶと、今の変更を保存できます。"
    );
    if (!yes) focusSaveOffer();
    return yes;
  }

  const sameBytes = (a, b) => a.length === b.length && a.every((value, i) => value === b[i]);

  async function bytesOf(handle) {
    return new Uint8Array(await (await handle.getFile()).arrayBuffer());
  }

  async function mayWrite(handle) {
    if (typeof handle.queryPermission !== "function") return true;
    const options = { mode: "readwrite" };
    if ((await handle.queryPermission(options)) === "granted") return true;
    return (await handle.requestPermission(options)) === "granted";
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
      const error = new Error(back ? "the file does not hold what was written" : "the written file cannot be read");
      error.written = true; // closed: the file is no longer what it was
      throw error;
    }
  }

  // The granted folder, when the save is directly in it.
  async function folderBeside(handle) {
    if (!backupFolder || !handle) return null;
    const where = await backupFolder.resolve(handle).catch(() => null);
    return where && where.length === 1 ? backupFolder : null;
  }

  const reasonOf = (error) => (error && error.name ? `(${error.name}${error.message ? ": " + error.message : ""})` : "");

  async function saveInPlace() {
    if (!save || !save.changed || !canSaveInPlace()) return;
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
    try {
      if (!(await mayWrite(save.handle))) return fail(`${name} への書き込みが許可されませんでした。`);
    } catch (error) {
      return fail(`${name} への書き込みが許可されませんでした。`, error);
    }
    const changedOnDevice = () =>
      showError(
        "Error!",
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

    // The backup first, beside the save in the granted folder or where the player chooses.
    let backup = null;
    try {
      const folder = save.beside && (await mayWrite(save.beside)) ? save.beside : null;
      if (folder) backup = await folder.getFileHandle(name + ".bak", { create: true });
    } catch (error) {
      backup = null;
    }
    if (!backup) {
      if (typeof window.showSaveFilePicker !== "function")
        return fail("バックアップの保存先を選べないので、上書きしていません。");
      try {
        backup = await window.showSaveFilePicker({
          id: "sorvane-backup",
          suggestedName: name + ".bak",
          startIn: save.handle,
        });
      } catch (error) {
        if (error && error.name === "AbortError") {
          save.note = "";
          $("save-state").textContent =
            "未保存の変更があります。バックアップの保存先が選ばれなかったので、上書きしていません。";
          $("save-state").hidden = false;
          focusSaveOffer();
          return;
        }
        return fail("バックアップの保存先を選べませんでした。", error);
      }
    }
    try {
      if (await backup.isSameEntry(save.handle))
        return fail(`バックアップの保存先に ${name} そのものが選ばれました。別の名前を選んでください。`);
      await writeWhole(backup, save.original);
    } catch (error) {
      return fail(`バックアップ (${backup.name}) を書けなかったので、上書きしていません。`, error);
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
    save.changed = false;
    save.unsaved = false;
    save.note = `${name} に上書き保存しました。保存前の内容は ${backup.name} にあります。`;
    showSaveState();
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

  // --- the slot table --------------------------------------------------------------------------------------------

  const actionNames = { clear: "を削除", export: "を保存", import: "に書き込み" };

  function button(label, slot, action, enabled) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = label;
    b.dataset.slot = String(slot);
    b.dataset.action = action;
    b.setAttribute("aria-label", `スロット ${slot} ${actionNames[action]}`);
    b.disabled = !enabled;
    return b;
  }

  function cell(row, className, label, content) {
    const c = row.insertCell();
    if (className) c.className = className;
    if (label) c.dataset.label = label;
    c.textContent = content;
    return c;
  }

  // The six rows are made once, before a save is opened (see warmUp), and only filled after: an open or a step
  // then changes the cells that differ and lays out no new rows.
  function slotRows() {
    const body = $("slots").tBodies[0];
    if (body.rows.length !== 6) {
      body.textContent = "";
      for (let slot = 1; slot <= 6; slot++) {
        const row = body.insertRow();
        row.dataset.slot = String(slot);
        cell(row, "slot", "No.", slot + ".");
        cell(row, "number", "クエスト番号", "");
        cell(row, "name", "クエスト名", "");
        cell(row, "actions", "", "").append(
          button("削除", slot, "clear", false),
          button("保存", slot, "export", false),
          button("書き込み", slot, "import", true)
        );
      }
    }
    return body.rows;
  }

  function setText(element, value) {
    if (element.textContent !== value) element.textContent = value;
  }

  function showSlots() {
    const rows = slotRows();
    for (let slot = 1; slot <= 6; slot++) {
      const number = core._sv_slot_number(slot);
      const name = text(core._sv_slot_name(slot));
      const empty = number === 0 && !name;
      const cells = rows[slot - 1].cells;
      setText(cells[1], String(number));
      setText(cells[2], empty ? "空き" : name);
      cells[2].classList.toggle("empty", empty);
      // An empty slot (number 0) has nothing to export or clear, as in the window.
      for (const b of cells[3].children) b.disabled = b.dataset.action !== "import" && number === 0;
    }
    $("slots").hidden = false;
    $("save-name").hidden = false;
    setText($("save-name"), save.name);
    showSaveState();
  }

  // --- the steps ---------------------------------------------------------------------------------------------------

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

  function exportSlot(slot) {
    const number = core._sv_slot_number(slot);
    const name = "slot" + slot + "-q" + String(number).padStart(5, "0") + ".que";
    const path = "/export/" + name;
    if (withText(path, (p) => core._sv_export(slot, p)) !== 1) {
      if (core._sv_failed()) return showCoreError().then(() => focusRowButton(slot, "export"));
      return;
    }
    const bytes = readFile(path);
    removeFile(path);
    if (bytes) download(name, bytes);
    focusRowButton(slot, "export");
  }

  // The page's own addition to the window's question: which slot is written and what it holds now.
  function slotNow(slot) {
    const number = core._sv_slot_number(slot);
    const name = text(core._sv_slot_name(slot));
    if (number === 0 && !name) return `スロット ${slot} に書き込みます。スロット ${slot} は今は空きです。`;
    return `スロット ${slot} に書き込みます。今のスロット ${slot}：クエスト番号 ${number}「${name}」は置き換わります。`;
  }

  async function importInto(slot, file) {
    const path = "/quest/" + file.name;
    await handOver(path, file);
    const more = slotNow(slot);
    const done = await runAskingStep((answer) => withText(path, (p) => core._sv_import(slot, p, answer)), more);
    removeFile(path);
    if (done) changed();
    else focusRowButton(slot, "import");
  }

  async function clearSlot(slot) {
    if (await runAskingStep((answer) => core._sv_clear(slot, answer))) changed();
    else focusRowButton(slot, "clear");
  }

  function changed() {
    save.changed = true;
    save.unsaved = true;
    save.note = "";
    showSlots();
    focusSaveOffer();
  }

  function currentSaveBytes() {
    return readFile(save.path);
  }

  // --- events ------------------------------------------------------------------------------------------------------

  let importSlot = 0;
  let backupFolder = null; // a folder the player granted for the backups beside the save
  // Steps run one after another, in a page read to its end: a file chosen while a dialog is closing waits for the
  // step before it.
  let steps = Promise.resolve();

  function guarded(step) {
    steps = steps.then(() => parsed).then(step).catch((error) => console.error(error));
  }

  // 上書き保存 pressed again (a double click, Ctrl+S) while one waits or runs is the same press, not a second
  // attempt that would ask for the backup's place again after the first was cancelled or failed.
  let saving = false;
  function requestSave() {
    if (saving) return;
    saving = true;
    guarded(() => saveInPlace().finally(() => (saving = false)));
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

  function answerByKey(event) {
    if (event.repeat || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
    const key = event.key.toLowerCase();
    const value = key === "y" ? "yes" : key === "n" ? "no" : "";
    if (!value) return;
    event.preventDefault();
    $("question").querySelector(`button[value="${value}"]`).click();
  }

  // The open button works as soon as the script has run, which comes right after the button in the page, before
  // the rest of the page is read and drawn; the rest is wired once the page has been read (start, whose own lines
  // for the button then change nothing: a listener added again is the same one).
  function startOpenButton() {
    $("open").disabled = false;
    $("open").addEventListener("click", chooseSave);
    document.body.dataset.ready = "1";
  }

  function start() {
    $("open").disabled = false;
    $("open").addEventListener("click", chooseSave);
    $("question").addEventListener("keydown", answerByKey);
    // A held Enter or Space is not a new press: its repeats would answer the question that the first press
    // opened, or press the button that takes the focus after a step (上書き保存).
    document.addEventListener(
      "keydown",
      (event) => {
        if (event.repeat && (event.key === "Enter" || event.key === " ") && event.target.closest("button"))
          event.preventDefault();
      },
      true
    );
    $("save-input").addEventListener("change", (event) => {
      const started = performance.now();
      const file = event.target.files[0];
      event.target.value = "";
      if (file) guarded(() => openSave(file, null, started, false));
    });
    $("quest-input").addEventListener("change", (event) => {
      const file = event.target.files[0];
      event.target.value = "";
      const slot = importSlot;
      if (file && save) guarded(() => importInto(slot, file));
    });
    $("slots").addEventListener("click", (event) => {
      const b = event.target.closest("button[data-action]");
      if (!b || b.disabled || !save) return;
      const slot = Number(b.dataset.slot);
      if (b.dataset.action === "export") guarded(() => exportSlot(slot));
      else if (b.dataset.action === "clear") guarded(() => clearSlot(slot));
      else {
        importSlot = slot;
        $("quest-input").click();
      }
    });
    $("save-in-place").addEventListener("click", requestSave);
    $("backup-folder").addEventListener("click", () => guarded(chooseBackupFolder));
    $("download-save").addEventListener("click", () => {
      const bytes = save && currentSaveBytes();
      if (!bytes) return;
      download(save.name, bytes);
      save.unsaved = false;
      save.note = `変更後のセーブデータ (${save.name}) をダウンロードしました。元のファイルと置き換えると、変更が反映されます。`;
      showSaveState();
    });
    $("download-backup").addEventListener("click", () => {
      if (save) download(save.name + ".bak", save.original);
    });
    document.addEventListener("keydown", (event) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
      const key = event.key.toLowerCase();
      if (key !== "o" && key !== "s") return;
      // Not while a question or a box is open: the shortcut would run once it is answered.
      if (document.querySelector("dialog[open]")) {
        event.preventDefault();
        return;
      }
      if (key === "o") {
        event.preventDefault();
        chooseSave();
      } else if (key === "s" && save) {
        event.preventDefault();
        if (save.changed && canSaveInPlace()) requestSave();
        else if (save.changed) focusSaveOffer();
      }
    });
    // A change neither saved nor downloaded: the browser asks before the tab closes or goes elsewhere.
    window.addEventListener("beforeunload", (event) => {
      if (!save || !save.unsaved) return;
      event.preventDefault();
      event.returnValue = "";
    });
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      document.body.classList.add("dragging");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      document.body.classList.remove("dragging");
      const started = performance.now();
      const file = event.dataTransfer.files[0];
      // The handle must be asked for while the drop is being handled; the items are gone afterwards.
      const item = event.dataTransfer.items && event.dataTransfer.items[0];
      const handle =
        item && item.kind === "file" && typeof item.getAsFileSystemHandle === "function"
          ? item.getAsFileSystemHandle().catch(() => null)
          : Promise.resolve(null);
      if (!file) return;
      guarded(async () => {
        let h = await handle;
        if (h && h.kind !== "file") h = null;
        await openSave(await fileOf(h, file), h, started, true);
      });
    });
    document.body.dataset.ready = "1";
  }

  // A save is shown only in a page that has been read to its end.
  const parsed = new Promise((resolve) => {
    if (document.readyState !== "loading") resolve();
    else document.addEventListener("DOMContentLoaded", resolve, { once: true });
  });

  // The module is loaded once the page has been drawn, so that the open button shows and works at once; a save
  // chosen before it is there waits for it.
  function loadCore() {
    if (coreLoaded) return;
    coreLoaded = new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = "sorvane-core.js";
      script.onload = () => SorvaneCore().then((module) => parsed.then(() => resolve(module)), reject);
      script.onerror = reject;
      document.head.appendChild(script);
    }).then((module) => {
      core = module;
      warmUp();
      document.body.dataset.core = "1";
    });
    coreLoaded.catch((error) => {
      $("open").disabled = true;
      console.error(error);
    });
  }

  // The first open of a save compiles, on its way, the parts of the module it runs. An open of a save of zeros as
  // soon as the module is there does that before the user's save comes; the module then forgets it. The table's
  // rows are made and laid out then too, while it is hidden.
  function warmUp() {
    const path = "/warm-up/save.bin";
    if (putFile(path, new Uint8Array(0x71000))) withText(path, (p) => core._sv_warm_up(p));
    removeFile(path);
    slotRows();
    layOutUnseen($("slots"));
  }

  // Laid out once, unseen and for no frame, so that the first open's layout finds the headings' and buttons' text
  // already shaped in the page's font and lays out only the save's numbers and names.
  function layOutUnseen(element) {
    const style = element.style;
    style.position = "absolute";
    style.visibility = "hidden";
    element.hidden = false;
    void element.offsetHeight;
    element.hidden = true;
    style.position = style.visibility = "";
  }

  startOpenButton();
  parsed.then(start);
  requestAnimationFrame(() => setTimeout(loadCore, 0));
  // A page opened behind other tabs draws no frame until it is shown.
  setTimeout(loadCore, 500);
})();
