// The page as an app the player keeps: the worker that keeps it offline (registered only where a browser allows
// one, on http and https; opened from its folder the page works without), the new version it offers, and the files
// the browser hands the page as an installed app: opened with it from the file manager, or shared to it.

// --- the files handed to the page ----------------------------------------------------------------------------------

let handedQuest = null; // a quest file handed to the page, for the next 書き込み

// The one way in for files opened with the page or shared to it. entries: [{ file, handle }], file null when it
// cannot be read, handle null when the browser gave none to write in place. A save file opens as the save (after
// the question when a change is unsaved); a quest file is kept for the slot whose 書き込み the player presses next.
async function openHandedFiles(entries) {
  const saveEntry = entries.find((entry) => !isQuestFile(entry.name));
  const questEntry = entries.find((entry) => isQuestFile(entry.name) && entry.file);
  const before = save;
  if (saveEntry && saveEntry.file) await openSave(saveEntry.file, saveEntry.handle, performance.now(), true);
  else if (saveEntry) await openUnreadable(saveEntry.name);
  // Quest files go into the empty slots of the save handed with them (or of the one open) when they have room,
  // else one waits for a 書き込み.
  const quests = entries.filter((entry) => isQuestFile(entry.name) && entry.file).map((entry) => entry.file);
  const into = save && (!saveEntry || save !== before);
  if (quests.length && into && emptySlotCount() >= quests.length) await addQuests(quests);
  else if (questEntry) holdQuest(questEntry.file);
}

function holdQuest(file) {
  handedQuest = file;
  showHandedQuest();
}

function showHandedQuest() {
  const note = $("handed");
  note.hidden = !handedQuest;
  if (!handedQuest) return;
  note.textContent = save
    ? `${handedQuest.name} を受け取りました。書き込むスロットの「書き込み」を押してください。`
    : `${handedQuest.name} を受け取りました。セーブデータを開いてから、書き込むスロットの「書き込み」を押してください。`;
}

// The quest file a 書き込み takes instead of asking for one, or null.
function takeHandedQuest() {
  const file = handedQuest;
  handedQuest = null;
  showHandedQuest();
  return file;
}

// Files opened with the installed page: each comes with a handle, so a save opened so can be saved in place.
function takeLaunchedFiles() {
  if (!("launchQueue" in window)) return;
  window.launchQueue.setConsumer((launch) => {
    if (!launch.files || !launch.files.length) return;
    guarded(async () => {
      const entries = await Promise.all(
        launch.files.map(async (handle) => ({
          name: handle.name,
          file: await handle.getFile().catch(() => null),
          handle: handle.kind === "file" ? handle : null,
        }))
      );
      await openHandedFiles(entries);
    });
  });
}

// Files shared to the page: the worker took the share's POST and sent the page here; it hands them over when asked.
function takeSharedFiles() {
  navigator.serviceWorker.addEventListener("message", (event) => {
    const shared = event.data && event.data.shared;
    if (!Array.isArray(shared)) return;
    guarded(() => openHandedFiles(shared.map((file) => ({ name: file.name, file, handle: null }))));
  });
  if (location.search !== "?shared" || !navigator.serviceWorker.controller) return;
  history.replaceState(null, "", location.pathname);
  navigator.serviceWorker.controller.postMessage("shared");
}

// --- the worker and a new version ----------------------------------------------------------------------------------

let newVersion = null; // the worker of a new version, installed and waiting
let updating = false;

// Offered only while no change is unsaved: the reload would lose it.
function offerNewVersion() {
  $("update").hidden = !newVersion || (!!save && !!save.unsaved);
}

function registerWorker() {
  if (!/^https?:$/.test(location.protocol) || !("serviceWorker" in navigator)) return;
  takeSharedFiles();
  $("update-reload").addEventListener("click", () => {
    if (!newVersion || (save && save.unsaved)) return;
    updating = true;
    newVersion.postMessage("update");
  });
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (updating) location.reload();
  });
  navigator.serviceWorker.register("service-worker.js").then(
    (registration) => {
      // A page that a worker serves runs an older version while a newer one waits; the first visit has none.
      const waiting = (worker) => {
        if (!worker || !navigator.serviceWorker.controller) return;
        newVersion = worker;
        offerNewVersion();
      };
      waiting(registration.waiting);
      registration.addEventListener("updatefound", () => {
        const worker = registration.installing;
        worker.addEventListener("statechange", () => worker.state === "installed" && waiting(worker));
      });
    },
    (error) => console.error(error)
  );
}

function startShell() {
  takeLaunchedFiles();
  try {
    registerWorker();
  } catch (error) {
    console.error(error); // a browser that refuses a worker here (its storage off): the page works without
  }
}
