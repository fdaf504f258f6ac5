// The quest library: every quest file the player brings in is kept on the device (page_library_store.js), listed
// with its number, name and the slot of the open save that holds its number, searched, put into the slots, removed,
// taken in from a .zip and given out as one. The .zip is read and written by fflate (fflate.js beside the page,
// loaded the first time a .zip is met).

let libraryQuestsShown = []; // the kept quest files as last read, oldest first
const libraryChosen = new Set(); // ids of the records checked
let libraryRefusalSaid = false;
let libraryKeeping = Promise.resolve();
const libraryEmpty = "まだクエストデータはありません。追加・書き込み・書き出ししたクエストデータが、ここに残ります。";

const isZipFile = (file) => /\.zip$/i.test(file.name);

// The number and name of a quest file's bytes, read by the module as the import reads them; null for anything
// that is no quest file.
function questOfBytes(bytes) {
  if (bytes.length !== questFileSize) return null;
  const data = core._malloc(Math.max(bytes.length, 1));
  try {
    core.HEAPU8.set(bytes, data);
    const number = core._sv_quest_of(data, bytes.length);
    return number ? { number, name: text(core._sv_quest_name()) } : null;
  } finally {
    core._free(data);
  }
}

// A File (whose own bytes() is a method of newer browsers' Blob) or { name, bytes }.
async function bytesOfEntry(entry) {
  if (!(entry instanceof Blob)) return entry.bytes;
  return entry.arrayBuffer().then(
    (buffer) => new Uint8Array(buffer),
    () => null
  );
}

// Said once a visit, after the step that brought the files in has said what it did: the page works on without
// its library.
function sayLibraryRefused() {
  if (libraryRefusalSaid) return;
  libraryRefusalSaid = true;
  guarded(() => notify("このブラウザでは、クエストデータを端末に残せません。ライブラリは使えませんが、ほかはこのまま使えます。"));
}

// Keeps the quest files among entries (File objects or { name, bytes }); the rest are left out. Runs beside the
// player's steps, one keep after another: the step that brought the files in does not wait for the device's
// storage. Gives what keepInLibrary gives, or null.
function keepQuestFiles(entries) {
  const kept = libraryKeeping.then(async () => {
    loadCore();
    await coreLoaded;
    const quests = [];
    for (const entry of entries) {
      const bytes = await bytesOfEntry(entry);
      const quest = bytes && questOfBytes(bytes);
      if (quest) quests.push({ bytes, number: quest.number, name: quest.name, fileName: entry.name });
    }
    if (!quests.length) return { added: 0, known: 0 };
    const result = await keepInLibrary(quests);
    if (!result) sayLibraryRefused();
    else if (result.added && !$("library").hidden) await readLibrary();
    return result;
  });
  libraryKeeping = kept.catch((error) => console.error(error));
  return kept.catch(() => null);
}

// --- the view --------------------------------------------------------------------------------------------------

async function openLibrary() {
  $("library").hidden = false;
  $("library-open").setAttribute("aria-expanded", "true");
  await showLibrary();
  $("library").scrollIntoView({ block: "start" });
  focusOn($("library-search"));
}

function closeLibrary() {
  $("library").hidden = true;
  $("library-open").setAttribute("aria-expanded", "false");
  focusOn($("library-open"));
}

async function showLibrary() {
  await libraryKeeping; // the files just brought in are listed too
  await readLibrary();
}

async function readLibrary() {
  const quests = await libraryQuests();
  if (quests === null) sayLibraryRefused();
  libraryQuestsShown = quests || [];
  const ids = new Set(libraryQuestsShown.map((quest) => quest.id));
  for (const id of [...libraryChosen]) if (!ids.has(id)) libraryChosen.delete(id);
  $("library-state").textContent = quests === null
    ? "このブラウザでは、クエストデータを端末に残せません。"
    : libraryQuestsShown.length
      ? `${libraryQuestsShown.length} 個のクエストデータがあります。`
      : libraryEmpty;
  showLibraryList();
}

// The library deleted from elsewhere: the view shows it empty, without making the database again.
function libraryGone() {
  libraryQuestsShown = [];
  libraryChosen.clear();
  $("library-state").textContent = libraryEmpty;
  showLibraryList();
}

// The slot of the open save that holds number, or 0.
function slotHolding(number) {
  if (!save || !core) return 0;
  for (let slot = 1; slot <= 6; slot++) if (core._sv_slot_number(slot) === number) return slot;
  return 0;
}

// One search box: digits find quest numbers that hold them, any other words the names and file names.
function libraryMatches(quest, words) {
  return words.every((word) =>
    /^\d+$/.test(word)
      ? String(quest.number).includes(word)
      : quest.name.toLowerCase().includes(word) || quest.fileName.toLowerCase().includes(word)
  );
}

const libraryWords = () => $("library-search").value.trim().toLowerCase().split(/\s+/).filter(Boolean);

function shownQuests() {
  const words = libraryWords();
  return libraryQuestsShown.filter((quest) => libraryMatches(quest, words));
}

// The chosen among those the search shows: a step never takes a file the player cannot see.
const chosenQuests = () => shownQuests().filter((quest) => libraryChosen.has(quest.id));

function showLibraryList() {
  if ($("library").hidden) return;
  const list = $("library-list");
  const shown = shownQuests();
  list.textContent = "";
  for (const quest of shown) {
    const item = document.createElement("li");
    const label = document.createElement("label");
    const box = document.createElement("input");
    box.type = "checkbox";
    box.value = String(quest.id);
    box.checked = libraryChosen.has(quest.id);
    const what = document.createElement("span");
    what.className = "library-quest";
    what.textContent = questName(quest.number, quest.name);
    const file = document.createElement("span");
    file.className = "library-file";
    file.textContent = quest.fileName;
    label.append(box, what, file);
    const slot = slotHolding(quest.number);
    if (slot) {
      const mark = document.createElement("span");
      mark.className = "library-mark";
      mark.textContent = `スロット ${slot}`;
      label.append(mark);
    }
    item.append(label);
    list.append(item);
  }
  const words = libraryWords();
  $("library-found").hidden = !words.length;
  $("library-found").textContent = shown.length
    ? `${shown.length} 個が見つかりました。`
    : "探している番号や名前のクエストデータはありません。";
  showLibraryButtons();
}

function showLibraryButtons() {
  const chosen = chosenQuests().length;
  $("library-add").disabled = !save || chosen === 0;
  $("library-write").disabled = !save || chosen !== 1;
  $("library-slot").disabled = !save;
  $("library-remove").disabled = chosen === 0;
  $("library-zip-out").disabled = libraryQuestsShown.length === 0;
}

const questFileOf = (quest) => new File([quest.bytes], quest.fileName);

async function libraryIntoEmptySlots() {
  const chosen = chosenQuests();
  if (!save || !chosen.length) return;
  await addQuestFiles(chosen.map(questFileOf)); // クエストを追加's list and question
  showLibraryList();
}

async function libraryOverSlot() {
  const chosen = chosenQuests();
  if (!save || chosen.length !== 1) return;
  const slot = Number($("library-slot").value);
  await importInto(slot, questFileOf(chosen[0]));
  showLibraryList();
  focusOn($("library-write"));
}

async function libraryRemove() {
  const chosen = chosenQuests();
  if (!chosen.length) return;
  const named = chosen.map((quest) => `${questName(quest.number, quest.name)}（${quest.fileName}）`);
  if (chosen.length > 1 &&
      !(await ask("ライブラリから削除", `${chosen.length} 個のクエストデータをライブラリから削除しますか？`,
        named.join("\n"), true))) {
    focusOn($("library-remove"));
    return;
  }
  const done = await forgetInLibrary(chosen.map((quest) => quest.id));
  await showLibrary();
  if (done)
    notify(chosen.length === 1
      ? `${named[0]}をライブラリから削除しました。`
      : `${chosen.length} 個のクエストデータをライブラリから削除しました。`);
  else notify("ライブラリから削除できませんでした。何も変わっていません。");
  focusOn($("library-search"));
}

// --- .zip in and out ---------------------------------------------------------------------------------------------

let zipLoading = null;

// fflate, loaded once from beside the page; null when it cannot be loaded.
function zipLibrary() {
  if (!zipLoading)
    zipLoading = new Promise((resolve) => {
      if (window.fflate) return resolve(window.fflate);
      const script = document.createElement("script");
      script.src = "fflate.js";
      script.onload = () => resolve(window.fflate || null);
      script.onerror = () => resolve(null);
      document.head.appendChild(script);
    }).then((zip) => {
      if (!zip) zipLoading = null;
      return zip;
    });
  return zipLoading;
}

// A name in a .zip not marked as UTF-8: UTF-8 all the same where it is valid, else code page 932 (a .zip made on
// a Japanese Windows).
const utf8Strict = new TextDecoder("utf-8", { fatal: true });
function zipEntryName(bytes) {
  try {
    return utf8Strict.decode(bytes);
  } catch (error) {
    return cp932.decode(bytes);
  }
}

const baseName = (path) => path.slice(path.lastIndexOf("/") + 1);

async function sayZipUnreadable(caption, message) {
  await showError(caption, message, false, "");
  focusOn($("library-zip-in"));
}

// Quest files and .zip files of quest files taken into the library: every .que inside a .zip that is a quest file
// is kept; the rest are named and left out.
async function takeIntoLibrary(files) {
  const zips = files.filter(isZipFile);
  const entries = files.filter((file) => !isZipFile(file));
  const left = []; // what is not kept, each with why
  const zip = zips.length ? await zipLibrary() : null;
  if (zips.length && !zip)
    return sayZipUnreadable("zip", "zip を読むための fflate.js を読み込めませんでした。このページと同じフォルダに fflate.js があるか確かめてください。");
  for (const file of zips) {
    const bytes = await bytesOfEntry(file);
    let inside;
    try {
      inside = zip.unzipSync(bytes, {
        filenameDecoder: zipEntryName,
        // Only quest files are unpacked, by their size as the .zip gives it: nothing else is read.
        filter: (entry) => {
          if (entry.name.endsWith("/")) return false;
          const quest = isQuestFile(entry.name) && entry.originalSize === questFileSize;
          if (!quest) left.push(`${baseName(entry.name)}（${isQuestFile(entry.name) ? "クエストデータではありません" : "クエストデータ (*.que) ではありません"}）`);
          return quest;
        },
      });
    } catch (error) {
      left.push(`${file.name}（zip として読めません）`);
      continue;
    }
    for (const [name, data] of Object.entries(inside)) entries.push({ name: baseName(name), bytes: data });
  }
  // Files that are no quest file are named too.
  loadCore();
  await coreLoaded;
  const quests = [];
  for (const entry of entries) {
    const bytes = await bytesOfEntry(entry);
    if (bytes && questOfBytes(bytes)) quests.push(entry);
    else left.push(`${entry.name}（クエストデータではありません）`);
  }
  const result = quests.length ? await keepQuestFiles(quests) : { added: 0, known: 0 };
  if (!result) return;
  await showLibrary();
  const parts = [];
  if (result.added) parts.push(`${result.added} 個のクエストデータをライブラリに入れました。`);
  if (result.known) parts.push(`${result.known} 個は、もうライブラリにあります。`);
  if (!result.added && !result.known) parts.push("ライブラリに入れたクエストデータはありません。");
  if (left.length) parts.push(`入れなかったもの：${left.join("、")}`);
  notify(parts.join(""));
  // A .zip dropped with the view closed: shown where its quest files went.
  if ($("library").hidden) await openLibrary();
  else focusOn($("library-search"));
}

// The names of the .zip's files: as kept, a second of one name numbered.
function uniqueNames(quests) {
  const taken = new Set();
  return quests.map((quest) => {
    const dot = quest.fileName.lastIndexOf(".");
    const stem = dot > 0 ? quest.fileName.slice(0, dot) : quest.fileName;
    const tail = dot > 0 ? quest.fileName.slice(dot) : "";
    let name = quest.fileName;
    for (let n = 2; taken.has(name.toLowerCase()); n++) name = `${stem} (${n})${tail}`;
    taken.add(name.toLowerCase());
    return name;
  });
}

const libraryZipName = "sorvane-quests.zip";

async function giveOutLibrary() {
  const quests = await libraryQuests();
  if (!quests || !quests.length) return;
  const zip = await zipLibrary();
  if (!zip)
    return sayZipUnreadable("zip", "zip を作るための fflate.js を読み込めませんでした。このページと同じフォルダに fflate.js があるか確かめてください。");
  const files = {};
  uniqueNames(quests).forEach((name, i) => (files[name] = [quests[i].bytes, { mtime: quests[i].keptAt }]));
  download(libraryZipName, zip.zipSync(files, { level: 6 }));
  notify(`${quests.length} 個のクエストデータを ${libraryZipName} にまとめてダウンロードしました。`);
  focusOn($("library-zip-out"));
}

function startLibrary() {
  $("library-open").addEventListener("click", () => guarded(() => ($("library").hidden ? openLibrary() : closeLibrary())));
  $("library-close").addEventListener("click", closeLibrary);
  $("library-search").addEventListener("input", showLibraryList);
  $("library-list").addEventListener("change", (event) => {
    const box = event.target.closest("input[type=checkbox]");
    if (!box) return;
    if (box.checked) libraryChosen.add(Number(box.value));
    else libraryChosen.delete(Number(box.value));
    showLibraryButtons();
  });
  $("library-add").addEventListener("click", () => guarded(libraryIntoEmptySlots));
  $("library-write").addEventListener("click", () => guarded(libraryOverSlot));
  $("library-remove").addEventListener("click", () => guarded(libraryRemove));
  $("library-zip-out").addEventListener("click", () => guarded(giveOutLibrary));
  $("library-zip-in").addEventListener("click", () => $("library-input").click());
  $("library-input").addEventListener("change", (event) => {
    const files = [...event.target.files];
    event.target.value = "";
    if (files.length) guarded(() => takeIntoLibrary(files));
  });
}
