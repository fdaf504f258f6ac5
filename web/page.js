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

  function showDialog(dialog) {
    return new Promise((resolve) => {
      dialog.returnValue = "";
      dialog.addEventListener("close", () => resolve(dialog.returnValue), { once: true });
      dialog.showModal();
    });
  }

  // The error box of the last step: the window's caption, code and sentence; for an encrypted save also the way on.
  function showCoreError() {
    $("error-caption").textContent = cp932Text(core._sv_error_caption());
    const message = cp932Text(core._sv_error());
    $("error-text").textContent = message;
    $("error-way").hidden = !message.startsWith("ErrorCode 0x00000200");
    return showDialog($("error"));
  }

  // The window's question of the last step; gives true only for Yes (Escape is No).
  async function askCoreQuestion() {
    $("question-caption").textContent = cp932Text(core._sv_question_caption());
    const name = text(core._sv_question_name());
    $("question-text").textContent = cp932Text(core._sv_question_format())
      .replace("%d", String(core._sv_question_number()))
      .replace("%s", () => name);
    return (await showDialog($("question"))) === "yes";
  }

  // Runs a step that may ask: first answered No, which writes nothing; after the user's Yes, again answered Yes.
  async function runAskingStep(step) {
    if (step(0) === 1) return true;
    if (core._sv_failed()) {
      await showCoreError();
      return false;
    }
    if (!core._sv_asked() || !(await askCoreQuestion())) return false;
    if (step(1) === 1) return true;
    if (core._sv_failed()) await showCoreError();
    return false;
  }

  // --- downloads -------------------------------------------------------------------------------------------------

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

  function showDownloads() {
    $("downloads").hidden = !save || !save.changed;
    if (!save) return;
    $("download-save").textContent = save.name;
    $("download-backup").textContent = save.name + ".bak";
  }

  // --- the slot table --------------------------------------------------------------------------------------------

  function button(label, slot, action, enabled) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = label;
    b.dataset.slot = String(slot);
    b.dataset.action = action;
    b.disabled = !enabled;
    return b;
  }

  function showSlots() {
    const body = $("slots").tBodies[0];
    body.textContent = "";
    for (let slot = 1; slot <= 6; slot++) {
      const number = core._sv_slot_number(slot);
      const name = text(core._sv_slot_name(slot));
      const row = body.insertRow();
      row.dataset.slot = String(slot);
      const label = row.insertCell();
      label.textContent = slot + ".";
      const numberCell = row.insertCell();
      numberCell.className = "number";
      numberCell.textContent = String(number);
      const nameCell = row.insertCell();
      nameCell.className = "name";
      nameCell.textContent = name;
      const actions = row.insertCell();
      actions.className = "actions";
      // An empty slot (number 0) has nothing to export or clear, as in the window.
      actions.append(
        button("削除", slot, "clear", number !== 0),
        button("保存", slot, "export", number !== 0),
        button("書き込み", slot, "import", true)
      );
    }
    $("slots").hidden = false;
    $("save-name").hidden = false;
    $("save-name").textContent = save.name;
    showDownloads();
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

  async function openSave(file, started) {
    loadCore();
    await coreLoaded;
    const path = "/save" + ++opened + "/" + file.name;
    const bytes = await handOver(path, file);
    if (withText(path, (p) => core._sv_open_save(p)) !== 1) {
      removeFile(path);
      if (core._sv_failed()) await showCoreError();
      return;
    }
    if (save) {
      removeFile(save.path);
      removeFile(save.path + ".bak");
    }
    save = { name: file.name, path: path, original: bytes, changed: false };
    showSlots();
    requestAnimationFrame(() => {
      document.body.dataset.openMs = (performance.now() - started).toFixed(2);
    });
  }

  function exportSlot(slot) {
    const number = core._sv_slot_number(slot);
    const name = "slot" + slot + "-q" + String(number).padStart(5, "0") + ".que";
    const path = "/export/" + name;
    if (withText(path, (p) => core._sv_export(slot, p)) !== 1) {
      if (core._sv_failed()) return showCoreError();
      return;
    }
    const bytes = readFile(path);
    removeFile(path);
    if (bytes) download(name, bytes);
  }

  async function importInto(slot, file) {
    const path = "/quest/" + file.name;
    await handOver(path, file);
    const done = await runAskingStep((answer) => withText(path, (p) => core._sv_import(slot, p, answer)));
    removeFile(path);
    if (done) changed();
  }

  async function clearSlot(slot) {
    if (await runAskingStep((answer) => core._sv_clear(slot, answer))) changed();
  }

  function changed() {
    save.changed = true;
    showSlots();
  }

  function currentSaveBytes() {
    return readFile(save.path);
  }

  // --- events ------------------------------------------------------------------------------------------------------

  let importSlot = 0;
  // Steps run one after another: a file chosen while a dialog is closing waits for the step before it.
  let steps = Promise.resolve();

  function guarded(step) {
    steps = steps.then(step).catch((error) => console.error(error));
  }

  function chooseSave() {
    $("save-input").click();
  }

  function start() {
    $("open").disabled = false;
    $("open").addEventListener("click", chooseSave);
    $("save-input").addEventListener("change", (event) => {
      const started = performance.now();
      const file = event.target.files[0];
      event.target.value = "";
      if (file) guarded(() => openSave(file, started));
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
    $("download-save").addEventListener("click", () => {
      const bytes = save && currentSaveBytes();
      if (bytes) download(save.name, bytes);
    });
    $("download-backup").addEventListener("click", () => {
      if (save) download(save.name + ".bak", save.original);
    });
    document.addEventListener("keydown", (event) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "o") {
        event.preventDefault();
        chooseSave();
      }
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
      if (file) guarded(() => openSave(file, started));
    });
    document.body.dataset.ready = "1";
  }

  // The module is loaded once the page has been drawn, so that the open button shows and works at once; a save
  // chosen before it is there waits for it.
  function loadCore() {
    if (coreLoaded) return;
    coreLoaded = new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = "sorvane-core.js";
      script.onload = () => SorvaneCore().then(resolve, reject);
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
  // soon as the module is there does that before the user's save comes; the module then forgets it.
  function warmUp() {
    const path = "/warm-up/save.bin";
    if (putFile(path, new Uint8Array(0x71000))) withText(path, (p) => core._sv_warm_up(p));
    removeFile(path);
  }

  start();
  requestAnimationFrame(() => setTimeout(loadCore, 0));
  // A page opened behind other tabs draws no frame until it is shown.
  setTimeout(loadCore, 500);
})();
