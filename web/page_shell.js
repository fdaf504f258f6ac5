// The page as an app the player keeps: the worker that keeps it offline (registered only where a browser allows
// one, on http and https; opened from its folder the page works without), the new version it offers, the offer to
// install it, and the files the browser hands the page as an installed app: opened with it from the file manager,
// or shared to it.

// --- the files handed to the page ----------------------------------------------------------------------------------

// Quest files handed to the page, in the order given: into the empty slots once a save with an empty slot is open
// (クエストを追加's list), else each in turn for the next 書き込み.
let handedQuests = [];

const handedIsQuest = (entry) => (entry.file ? isQuest(entry.file) : isQuestFile(entry.name));

// The one way in for files opened with the page or shared to it. entries: [{ name, file, handle }], file null when
// it cannot be read, handle null when the browser gave none to write in place. A save file opens as the save (after
// the question when a change is unsaved); quest files are all kept, and go into that save (or the one open).
async function openHandedFiles(entries) {
  const saveEntry = entries.find((entry) => !handedIsQuest(entry));
  const quests = entries.filter((entry) => handedIsQuest(entry) && entry.file).map((entry) => entry.file);
  keepQuestFiles(quests);
  handedQuests.push(...quests);
  if (saveEntry && saveEntry.file) await openSave(saveEntry.file, saveEntry.handle, performance.now(), true);
  else if (saveEntry) await openUnreadable(saveEntry.name);
  else await placeHandedQuests();
  showHandedQuest();
}

// Called once a save is open, and when quest files come with none to open.
async function placeHandedQuests() {
  if (save && handedQuests.length && emptySlotCount() > 0) {
    const files = handedQuests;
    handedQuests = [];
    showHandedQuest();
    await addQuests(files);
  }
  showHandedQuest();
}

function showHandedQuest() {
  const note = $("handed");
  note.hidden = !handedQuests.length;
  if (!handedQuests.length) return;
  const names = handedQuests.map((file) => file.name).join("、");
  if (handedQuests.length === 1)
    note.textContent = save
      ? `${names} を受け取りました。書き込むスロットの「書き込み」を押してください。`
      : `${names} を受け取りました。セーブデータを開くと、空きスロットに入れます。`;
  else
    note.textContent = save
      ? `${handedQuests.length} 個のクエストデータ (${names}) を受け取りました。` +
        `「書き込み」を押したスロットに、${handedQuests[0].name} から順に書き込みます。`
      : `${handedQuests.length} 個のクエストデータ (${names}) を受け取りました。セーブデータを開くと、空きスロットに入れます。`;
}

// The quest file a 書き込み takes instead of asking for one, or null.
function takeHandedQuest() {
  const file = handedQuests.shift() || null;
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

// --- the worker, a new version, offline ---------------------------------------------------------------------------

let newVersion = null; // the worker of a new version, installed and waiting
let switched = false; // a new version has taken over this tab: it reloads once nothing in it is unsaved

const unsavedHere = () => !!save && !!save.unsaved;

// Said in the page's notice, standing until used or closed (standNotice): it moves nothing. A new version is
// offered whatever this tab holds: taking it reloads every tab of the page, each once nothing in it is unsaved, so
// a change is never lost.
function offerNewVersion() {
  if (switched) {
    reloadWhenSafe();
    return;
  }
  if (!newVersion) return;
  standNotice(
    "new-version",
    unsavedHere()
      ? "新しい版があります。この画面は、変更を保存するか取り消したときに読み込み直します。"
      : "新しい版があります。",
    { label: "再読み込み", run: () => newVersion && newVersion.postMessage("update") }
  );
}

// Nothing unsaved and no question open: the reload loses nothing. Else the notice says what it waits for, with no
// button to press (the new version has already taken over).
function reloadWhenSafe() {
  if (!unsavedHere() && !document.querySelector("dialog[open]")) {
    location.reload();
    return;
  }
  standNotice("switched", "新しい版に切り替わりました。変更を保存するか取り消すと、このページを読み込み直します。");
}

// Said once, on the visit that made the page work offline, as a short notice.
function showOfflineReady() {
  notify("このページは、これからはネットワークにつながっていなくても開けます。");
}

function registerWorker() {
  if (!/^https?:$/.test(location.protocol) || !("serviceWorker" in navigator)) return;
  takeSharedFiles();
  const hadController = !!navigator.serviceWorker.controller;
  // Whichever tab took the new version, every tab of the page is now served by it.
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (!hadController || switched) return;
    switched = true;
    newVersion = null;
    reloadWhenSafe();
  });
  navigator.serviceWorker.register("service-worker.js").then(
    (registration) => {
      // A page that a worker serves runs an older version while a newer one waits; the first visit has none.
      const waiting = (worker) => {
        if (!worker || !navigator.serviceWorker.controller || switched) return;
        newVersion = worker;
        offerNewVersion();
      };
      waiting(registration.waiting);
      registration.addEventListener("updatefound", () => {
        const worker = registration.installing;
        worker.addEventListener("statechange", () => worker.state === "installed" && waiting(worker));
      });
      // The first worker, once it has kept every file: said once, on the visit that made the page work offline.
      const first = !registration.active && registration.installing;
      if (first) first.addEventListener("statechange", () => first.state === "activated" && showOfflineReady());
      // A window left open (an installed one most of all) asks for a new version when it starts and each time it
      // comes back into view.
      const ask = () => registration.active && registration.update().catch(() => {});
      ask();
      document.addEventListener("visibilitychange", () => document.visibilityState === "visible" && ask());
    },
    (error) => console.error(error)
  );
}

// --- installing ------------------------------------------------------------------------------------------------

// Where the browser offers to install the page, the page offers it too, until it is installed.
function offerInstall() {
  let offer = null;
  const button = $("install");
  window.addEventListener("beforeinstallprompt", (event) => {
    event.preventDefault();
    offer = event;
    button.hidden = false;
  });
  // An offer answers one prompt; the browser sends a new one if it will offer again.
  button.addEventListener("click", () => {
    if (!offer) return;
    const asked = offer;
    offer = null;
    button.hidden = true;
    Promise.resolve(asked.prompt()).catch((error) => console.error(error));
  });
  window.addEventListener("appinstalled", () => {
    offer = null;
    button.hidden = true;
  });
}

function startShell() {
  takeLaunchedFiles();
  offerInstall();
  try {
    registerWorker();
  } catch (error) {
    console.error(error); // a browser that refuses a worker here (its storage off): the page works without
  }
}
