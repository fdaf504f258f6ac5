// The quest library's storage on the device: the database "sorvane-library", one record a quest file, each kept
// once by its bytes. Every call gives a promise and none rejects: a storage that is missing or refuses gives
// null (or false), and the page goes on without it.

const libraryName = "sorvane-library";
let libraryOpening = null; // the database's promise, null until asked for or after it went away

// Gives the database, or null when this browser keeps none for the page (no IndexedDB, storage turned off, a
// private window that refuses it).
function libraryDatabase() {
  if (libraryOpening) return libraryOpening;
  libraryOpening = new Promise((resolve) => {
    let request;
    try {
      request = indexedDB.open(libraryName, 1);
    } catch (error) {
      resolve(null);
      return;
    }
    request.onupgradeneeded = () => {
      const quests = request.result.createObjectStore("quests", { keyPath: "id", autoIncrement: true });
      quests.createIndex("hash", "hash");
    };
    request.onsuccess = () => {
      const db = request.result;
      // The database deleted from elsewhere (every kept thing removed): let it go, and open it anew next time.
      db.onversionchange = () => {
        db.close();
        libraryOpening = null;
        libraryGone();
      };
      db.onclose = () => (libraryOpening = null);
      resolve(db);
    };
    request.onerror = () => resolve(null);
    request.onblocked = () => resolve(null);
  }).then((db) => {
    if (!db) libraryOpening = null;
    return db;
  });
  return libraryOpening;
}

// A quest file's bytes told apart quickly; records of the same hash are then compared byte for byte.
const bytesHash = (bytes) => digestOf(bytes).toString(16).padStart(8, "0") + "-" + bytes.length;

// Keeps each of quests ({ bytes, number, name, fileName }) that the library does not already hold with the same
// bytes. Gives { added, known } (how many were new and how many were there already), or null when nothing could
// be kept.
async function keepInLibrary(quests) {
  const db = await libraryDatabase();
  if (!db) return null;
  try {
    const tx = db.transaction("quests", "readwrite");
    const store = tx.objectStore("quests");
    const done = new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
    const wasEmpty = (await idbResult(store.count())) === 0;
    let added = 0;
    const seen = [];
    for (const quest of quests) {
      const hash = bytesHash(quest.bytes);
      const twins = await idbResult(store.index("hash").getAll(hash));
      if (twins.some((kept) => sameBytes(kept.bytes, quest.bytes)) ||
          seen.some((bytes) => sameBytes(bytes, quest.bytes)))
        continue;
      seen.push(quest.bytes);
      store.add({ hash, bytes: quest.bytes, number: quest.number, name: quest.name, fileName: quest.fileName,
        keptAt: Date.now() });
      added++;
    }
    await done;
    if (wasEmpty && added) askStorageKept(); // once a page, with the versions' store
    return { added, known: quests.length - added };
  } catch (error) {
    console.error(error);
    return null;
  }
}

// Every kept quest file, oldest first, or null when the library cannot be read.
async function libraryQuests() {
  const db = await libraryDatabase();
  if (!db) return null;
  try {
    return await idbResult(db.transaction("quests").objectStore("quests").getAll());
  } catch (error) {
    console.error(error);
    return null;
  }
}

// Removes the records of ids; gives whether they are gone.
async function forgetInLibrary(ids) {
  const db = await libraryDatabase();
  if (!db) return false;
  try {
    const tx = db.transaction("quests", "readwrite");
    for (const id of ids) tx.objectStore("quests").delete(id);
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = tx.onabort = () => reject(tx.error);
    });
    return true;
  } catch (error) {
    console.error(error);
    return false;
  }
}
