// The page's front end on the core: it reads the files the user chooses or drops, hands their bytes to the module,
// shows the six slots, asks the window's questions in its own dialogs and offers what the core wrote as downloads.
// Nothing leaves the browser: there is no request after the page has loaded.
// The build joins the page's files into one script, this one last (web/CMakeLists.txt gives the order).

// Bound rather than an arrow, so that the minifier keeps one function and does not write its body out at each of
// the page's hundred calls.
const $ = document.getElementById.bind(document);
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

// --- focus -------------------------------------------------------------------------------------------------------

function focusOn(element) {
  if (!element || !element.isConnected || element.disabled || element.closest("[hidden]")) return false;
  element.scrollIntoView({ block: "nearest" });
  element.focus({ preventScroll: true });
  return true;
}

// Steps run one after another, in a page read to its end: a file chosen while a dialog is closing waits for the
// step before it.
let steps = Promise.resolve();

function guarded(step) {
  steps = steps
    .then(() => parsed)
    .then(step)
    .finally(offerNewVersion)
    .catch((error) => console.error(error));
}

// The open button has worked since page_first.js, right after it; from here on its press opens the chooser at
// once, and a press made before is answered now (a Ctrl+O too, and files dropped are opened: page_first.js). The save's file input is listened to here too, before the rest
// of the page is read (start), so that a file chosen early is not missed; one chosen before any listener is
// opened now. The rest is wired once the page has been read.
function startOpenButton() {
  const open = $("open");
  open.addEventListener("click", chooseSave);
  open.dataset.wired = "1";
  const input = $("save-input");
  input.addEventListener("change", () => openChosen(performance.now()));
  if (open.dataset.pressed) {
    delete open.dataset.pressed;
    chooseSave();
  }
  if (input.files.length) openChosen(performance.now());
  const dropped = open.dropped;
  delete open.dropped;
  if (dropped && dropped.length) guarded(() => openDropped(dropped, null, performance.now()));
}

function openChosen(started) {
  const input = $("save-input");
  const file = input.files[0];
  input.value = "";
  if (file) guarded(() => openSave(file, null, started, false));
}

function start() {
  startNotice();
  $("question").addEventListener("keydown", answerByKey);
  $("pack").addEventListener("keydown", answerPackByKey);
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
  $("add-quests").addEventListener("click", chooseQuests);
  $("quests-input").addEventListener("change", (event) => {
    const files = [...event.target.files];
    event.target.value = "";
    if (files.length) keepQuestFiles(files);
    if (files.length && save) guarded(() => addQuests(files));
  });
  $("undo").addEventListener("click", () => guarded(() => stepThrough(-1)));
  $("redo").addEventListener("click", () => guarded(() => stepThrough(1)));
  $("demo").addEventListener("click", (event) => {
    event.preventDefault();
    guarded(openDemo);
  });
  showDemoOffer();
  $("quest-input").addEventListener("change", (event) => {
    const file = event.target.files[0];
    event.target.value = "";
    if (file) keepQuestFiles([file]);
    const slot = importSlot;
    if (file && save) guarded(() => importInto(slot, file));
  });
  $("slots").addEventListener("click", (event) => {
    const b = event.target.closest("button[data-action]");
    if (!b || b.disabled || !save) return;
    const slot = Number(b.dataset.slot);
    if (b.dataset.action === "export") guarded(() => exportSlot(slot));
    else if (b.dataset.action === "clear") guarded(() => clearSlot(slot));
    else if (b.dataset.action === "move") guarded(() => chooseMove(slot));
    else if (handedQuests.length) {
      const file = takeHandedQuest();
      guarded(() => importInto(slot, file));
    } else {
      importSlot = slot;
      $("quest-input").click();
    }
  });
  $("save-in-place").addEventListener("click", requestSave);
  $("backup-folder").addEventListener("click", () => guarded(chooseBackupFolder));
  $("download-save").addEventListener("click", downloadSave);
  $("download-backup").addEventListener("click", downloadBackup);
  document.addEventListener("keydown", (event) => {
    if (editByKey(event) || moveByKey(event)) return;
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
    } else if (key === "s") {
      // Before a save is open too: the browser's own "save page" is never what the player means here.
      event.preventDefault();
      if (save && save.changed && canSaveInPlace()) requestSave();
      else if (save && save.changed) focusSaveOffer();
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
    const files = [...event.dataTransfer.files];
    // A .zip goes into the quest library; the rest as before.
    const zips = files.filter(isZipFile);
    // The save's handle must be asked for while the drop is being handled; the items are gone afterwards.
    const at = files.findIndex((file) => !isQuest(file) && !isZipFile(file));
    const item = at >= 0 && event.dataTransfer.items ? event.dataTransfer.items[at] : null;
    const handle =
      item && item.kind === "file" && typeof item.getAsFileSystemHandle === "function"
        ? item.getAsFileSystemHandle().catch(() => null)
        : Promise.resolve(null);
    const rest = files.filter((file) => !isZipFile(file));
    if (!files.length) return;
    guarded(async () => {
      let h = await handle;
      if (h && h.kind !== "file") h = null;
      if (zips.length) await takeIntoLibrary(zips);
      if (rest.length) await openDropped(rest, h, started);
    });
  });
  startLibrary();
  startShell();
  startVersions();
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
    script.onload = () => {
      try {
        SorvaneCore().then((module) => parsed.then(() => resolve(module)), reject);
      } catch (error) {
        reject(error); // a file of that name that is not the module
      }
    };
    script.onerror = reject;
    document.head.appendChild(script);
  }).then((module) => {
    core = module;
    warmUp();
    document.body.dataset.core = "1";
  });
  coreLoaded.catch((error) => {
    parsed.then(sayCoreMissing);
    console.error(error);
  });
}

// Without its module the page opens nothing: said on the page and on the open button, with what to do.
function sayCoreMissing() {
  const alert = $("core-alert");
  alert.textContent =
    "このページの本体 sorvane-core.js を読み込めなかったので、セーブデータを開けません。" +
    "index.html と page.js、sorvane-core.js を同じフォルダに置いて index.html を開き直すか、ページを再読み込みしてください。";
  alert.hidden = false;
  const open = $("open");
  open.disabled = true;
  open.title = "sorvane-core.js を読み込めないので、開けません";
  open.setAttribute("aria-describedby", "core-alert");
  $("demo-row").hidden = $("demo-note").hidden = true; // the demo would not open either
}

// Laid out before a save is open, unseen (warmUp); shown by its first open (showUnseen).
const unseenBeforeASave = ["slots", "edit-row"];

// The first open of a save compiles, on its way, the parts of the module it runs. An open of a save of zeros as
// soon as the module is there does that before the user's save comes; the module then forgets it. The table's
// rows are made then too, and they and the row of 元に戻す and やり直し are laid out where they will show, unseen,
// not read out and out of the Tab order (the class unseen, page.css), so that the first open lays out only the
// save's numbers and names.
function warmUp() {
  const path = "/warm-up/save.bin";
  if (putFile(path, new Uint8Array(0x71000))) withText(path, (p) => core._sv_warm_up(p));
  removeFile(path);
  slotRows();
  if (save) return;
  for (const id of unseenBeforeASave) {
    const element = $(id);
    element.classList.add("unseen");
    element.setAttribute("aria-hidden", "true");
    for (const b of element.querySelectorAll("button")) b.tabIndex = -1;
  }
}

// Once a save is open (showSlots): what was laid out unseen is read out, reached by Tab and, as each hidden
// attribute goes, seen.
function showUnseen() {
  for (const element of document.querySelectorAll(".unseen")) {
    element.classList.remove("unseen");
    element.removeAttribute("aria-hidden");
    for (const b of element.querySelectorAll("button")) b.removeAttribute("tabindex");
  }
}

// The page after its header is text in index.html (#page-rest), so that the browser parses and lays out the header
// alone before its first frame; it is made here, before anything in it is looked for, in place of the empty main
// that holds it until then (the page's main landmark meanwhile).
function makeRest() {
  const holder = $("page-rest").parentElement;
  holder.insertAdjacentHTML("afterend", $("page-rest").textContent);
  holder.remove();
}

makeRest();
startOpenButton();
parsed.then(start);
requestAnimationFrame(() => setTimeout(loadCore, 0));
// A page opened behind other tabs draws no frame until it is shown.
setTimeout(loadCore, 500);
