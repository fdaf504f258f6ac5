// What the page keeps on this device, in the browser's own storage (IndexedDB "sorvane-versions"): the versions of
// each save, under its file name, and the saves opened recently with the browser's handle to open them again.
// Nothing of it leaves the device. Every call gives a promise, which fails where the browser keeps nothing (no
// storage, private mode, a full quota): the page then goes on without.
//
// versions: { id, name, at, quests, slots, digest, pinned }, at the UTC time in ms, quests the six [number, name],
//           slots each slot's digest, digest the whole save's; ids grow with time, so a save's oldest comes first.
// bytes:    { id, bytes }, apart, so that listing the versions reads no save.
// saves:    { name, at, quests, handle }, handle the browser's file handle or null.

const storeName = "sorvane-versions";
// The quest library's database: everything the page keeps goes together.
const keptElsewhere = ["sorvane-library"];
const versionsKept = 50;

let storeOpening = null;

function openStore() {
  if (storeOpening) return storeOpening;
  storeOpening = new Promise((resolve, reject) => {
    if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("this browser keeps nothing (no IndexedDB)");
    const request = indexedDB.open(storeName, 1);
    // A store that never answers (held by a removal another tab blocks) is one that keeps nothing: 履歴 and the
    // recent saves must not wait for it, and the player's steps never do.
    let late = false;
    const timer = setTimeout(() => {
      late = true;
      reject(new Error("the browser's storage does not answer"));
    }, 10000);
    request.onupgradeneeded = () => {
      const db = request.result;
      db.createObjectStore("versions", { keyPath: "id", autoIncrement: true }).createIndex("name", "name");
      db.createObjectStore("bytes", { keyPath: "id" });
      db.createObjectStore("saves", { keyPath: "name" });
    };
    request.onsuccess = () => {
      clearTimeout(timer);
      const db = request.result;
      if (late) {
        db.close();
        return;
      }
      // Another tab removes everything kept: this one lets go, and opens the store again when next asked.
      db.onversionchange = () => {
        db.close();
        storeOpening = null;
      };
      resolve(db);
    };
    request.onerror = () => {
      clearTimeout(timer);
      reject(request.error);
    };
  });
  storeOpening.catch(() => (storeOpening = null));
  return storeOpening;
}

// work(transaction) runs inside one transaction; gives what work gave once the transaction is complete.
async function inStore(names, mode, work) {
  const db = await openStore();
  return new Promise((resolve, reject) => {
    const transaction = db.transaction(names, mode);
    let result;
    let failure = null;
    transaction.oncomplete = () => (failure ? reject(failure) : resolve(result));
    transaction.onabort = () => reject(failure || transaction.error || new Error("the store's transaction was aborted"));
    Promise.resolve()
      .then(() => work(transaction))
      .then(
        (value) => (result = value),
        (error) => {
          failure = error;
          try {
            transaction.abort();
          } catch (ignored) {
            // Already finished.
          }
        }
      );
  });
}

// A digest of bytes, to tell versions, slots and quest files apart without comparing their bytes (FNV-1a).
function digestOf(bytes) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < bytes.length; i++) hash = Math.imul(hash ^ bytes[i], 0x01000193);
  return hash >>> 0;
}

function slotDigests(bytes) {
  const digests = [];
  for (let slot = 1; slot <= 6; slot++) digests.push(digestOf(slotBytes(bytes, slot)));
  return digests;
}

// The versions of a save, newest first, without their bytes.
function storeVersions(name) {
  return inStore(["versions"], "readonly", (t) =>
    idbResult(t.objectStore("versions").index("name").getAll(IDBKeyRange.only(name))).then((list) => list.reverse())
  );
}

function storeVersionBytes(id) {
  return inStore(["bytes"], "readonly", (t) =>
    idbResult(t.objectStore("bytes").get(id)).then((entry) => (entry ? entry.bytes : null))
  );
}

// Keeps bytes as the newest version of the save name (unless they are that version already), keeps only the
// newest versionsKept of it and those pinned, and makes it the most recent save. handle: the save's file handle,
// or undefined to keep the one the save had. Gives whether a version was added.
function storeKeep(name, bytes, quests, handle) {
  const at = Date.now();
  const digest = digestOf(bytes);
  return inStore(["versions", "bytes", "saves"], "readwrite", async (t) => {
    const versions = t.objectStore("versions");
    const kept = t.objectStore("bytes");
    const saves = t.objectStore("saves");
    const list = await idbResult(versions.index("name").getAll(IDBKeyRange.only(name)));
    const newest = list[list.length - 1];
    let same = false;
    if (newest && newest.digest === digest) {
      const entry = await idbResult(kept.get(newest.id));
      same = !!entry && sameBytes(entry.bytes, bytes);
    }
    if (!same) {
      const id = await idbResult(versions.add({ name, at, quests, slots: slotDigests(bytes), digest, pinned: false }));
      kept.put({ id, bytes });
      list.push({ id });
      // The newest stay, and every pinned one.
      for (const old of list.slice(0, Math.max(0, list.length - versionsKept)))
        if (!old.pinned) {
          versions.delete(old.id);
          kept.delete(old.id);
        }
    }
    const before = await idbResult(saves.get(name));
    const keptHandle = handle !== undefined ? handle : before ? before.handle : null;
    const record = { name, at, quests, handle: keptHandle || null };
    try {
      saves.put(record);
    } catch (error) {
      // A handle this browser cannot keep: the save is still listed, and opens from its kept copy.
      record.handle = null;
      saves.put(record);
    }
    return !same;
  });
}

function storePin(id, pinned) {
  return inStore(["versions"], "readwrite", async (t) => {
    const versions = t.objectStore("versions");
    const version = await idbResult(versions.get(id));
    if (!version) return false;
    version.pinned = pinned;
    versions.put(version);
    return true;
  });
}

// The saves opened most recently, newest first. A first visit (or one after everything was removed) makes no
// database only to find it empty.
async function storeRecent(count) {
  if (!storeOpening && typeof indexedDB !== "undefined" && indexedDB && typeof indexedDB.databases === "function") {
    const names = await indexedDB.databases().then((list) => list.map((d) => d.name), () => [storeName]);
    if (!names.includes(storeName)) return [];
  }
  return inStore(["saves"], "readonly", (t) =>
    idbResult(t.objectStore("saves").getAll()).then((list) => list.sort((a, b) => b.at - a.at).slice(0, count))
  );
}

// Both databases gone: the versions and recent saves, and the quest library. Gives false when another tab (or
// another part of this one) still holds one open: it goes once that lets go.
async function storeRemoveEverything() {
  if (typeof indexedDB === "undefined" || !indexedDB) return true;
  const opening = storeOpening;
  storeOpening = null;
  if (opening) await opening.then((db) => db.close(), () => {});
  const deletions = [storeName, ...keptElsewhere].map(
    (name) =>
      new Promise((resolve, reject) => {
        const request = indexedDB.deleteDatabase(name);
        request.onsuccess = () => resolve(true);
        request.onerror = () => reject(request.error);
        request.onblocked = () => resolve(false);
      })
  );
  return (await Promise.all(deletions)).every(Boolean);
}

// Asked once, when the page first keeps something: without it the browser may clear the store to make room.
let persistenceAsked = false;
function askStorageKept() {
  if (persistenceAsked || !navigator.storage || typeof navigator.storage.persist !== "function") return;
  persistenceAsked = true;
  navigator.storage.persisted().then((already) => already || navigator.storage.persist()).catch(() => {});
}
