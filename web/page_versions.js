// 履歴 and the saves opened recently: every save the page opens, and every version it writes (上書き保存) or
// offers for download, is kept on this device (page_store.js) under the save's file name. 履歴 lists the open
// save's versions and brings one in as a change, which 元に戻す takes back; the first screen lists the saves
// opened recently and opens one again in one press. A browser that keeps nothing changes nothing else.

const nothingKeptSentence =
  "このブラウザには、セーブデータの履歴を残せません（プライベートモードやブラウザの設定、空き容量のため）。" +
  "開くことと保存することは、これまでどおりできます。";

let nothingKeptSaid = false;
// Versions are kept one after another, apart from the player's steps, which never wait for them.
let keeping = Promise.resolve();
let recentSaves = []; // the first screen's list, with the handles its buttons open

// Said once, politely: the page works on, keeping nothing.
function sayNothingKept(error) {
  if (error) console.error(error);
  $("versions-none").textContent = nothingKeptSentence;
  $("versions-none").hidden = false;
  if (nothingKeptSaid) return;
  nothingKeptSaid = true;
  notify(nothingKeptSentence);
}

// After the page has been drawn: a frame, or a moment where the page draws none (behind other tabs).
function afterFrame(run) {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    run();
  };
  requestAnimationFrame(() => setTimeout(once, 0));
  setTimeout(once, 500);
}

const emptyQuest = (quest) => quest[0] === 0 && !quest[1];
const questWords = (quest) => (emptyQuest(quest) ? "空き" : questName(quest[0], quest[1]));

const localTime = (at) =>
  new Date(at).toLocaleString("ja-JP", {
    year: "numeric", month: "2-digit", day: "2-digit", hour: "2-digit", minute: "2-digit", second: "2-digit",
  });

// The open save's six quests, as the module reads them.
function openQuests() {
  const quests = [];
  for (let slot = 1; slot <= 6; slot++) quests.push([core._sv_slot_number(slot), text(core._sv_slot_name(slot))]);
  return quests;
}

// bytes: the module's save as it is now (its quests are read now). soon: after the next frame, for an open.
function keepVersion(bytes, soon) {
  if (!save || !bytes) return;
  const name = keptName(save.name);
  const quests = openQuests();
  // A backup's handle is the backup's: the save keeps the handle of its own file.
  const handle = save.handle && !isBackup(save.name) ? save.handle : undefined;
  const keep = () => {
    keeping = keeping
      .then(() => storeKeep(name, bytes, quests, handle))
      .then(askStorageKept, sayNothingKept);
  };
  if (soon) afterFrame(keep);
  else keep();
}

// --- 履歴 ------------------------------------------------------------------------------------------------------

// How a version differs from the open save (now: its digests and quests): a line a slot, スロット N：quest now →
// quest then, or a sentence when no slot differs.
function differences(version, now) {
  const lines = [];
  for (let slot = 1; slot <= 6; slot++)
    if (now.slots[slot - 1] !== version.slots[slot - 1])
      lines.push(`スロット ${slot}：${questWords(now.quests[slot - 1])} → ${questWords(version.quests[slot - 1])}`);
  if (lines.length) return lines.join("\n");
  // The game's own part of the save (its progress) may differ where the slots do not.
  return version.digest === now.digest ? "" : "スロットは今と同じです。セーブデータのほかの部分が違います。";
}

function versionItem(version, now) {
  const item = document.createElement("li");
  const when = localTime(version.at);
  const head = document.createElement("p");
  head.className = "version-when";
  head.textContent = when;
  const differs = differences(version, now);
  const what = document.createElement("p");
  what.className = "version-what";
  what.textContent = differs || "今のセーブデータと同じです。";
  const take = document.createElement("button");
  take.value = "take:" + version.id;
  take.textContent = "この版にする";
  take.setAttribute("aria-label", `この版にする（${when}）`);
  take.disabled = !differs;
  const pin = document.createElement("button");
  pin.type = "button";
  pin.className = "version-pin";
  pin.dataset.version = String(version.id);
  pin.dataset.when = when;
  pin.textContent = "ピン留め";
  pin.setAttribute("aria-label", `ピン留め（${when} の版）`);
  pin.setAttribute("aria-pressed", String(!!version.pinned));
  const buttons = document.createElement("p");
  buttons.className = "version-buttons";
  buttons.append(take, pin);
  item.append(head, what, buttons);
  return item;
}

async function showVersions() {
  if (!save || document.querySelector("dialog[open]")) return;
  const name = keptName(save.name);
  const bytes = currentSaveBytes();
  const now = { slots: slotDigests(bytes), digest: digestOf(bytes), quests: openQuests() };
  let versions = [];
  try {
    await keeping; // what this page keeps is listed too
    versions = await storeVersions(name);
  } catch (error) {
    sayNothingKept(error);
  }
  const list = $("versions-list");
  list.textContent = "";
  for (const version of versions) list.append(versionItem(version, now));
  $("versions-caption").textContent = `${name} の履歴`;
  putSentence($("versions-what"), $("recent-what").textContent); // what is kept, written once in the page
  const empty = !versions.length && $("versions-none").hidden;
  $("versions-empty").hidden = !empty;
  const first = list.querySelector("button:enabled");
  const answer = await showDialog($("versions"), first ? first.value : "close");
  if (answer.startsWith("take:")) await takeVersion(Number(answer.slice(5)), versions);
  else if (answer === "forget") await forgetEverything($("versions-open"));
  else focusOn($("versions-open"));
}

async function pinVersion(button) {
  const pinned = button.getAttribute("aria-pressed") !== "true";
  try {
    if (!(await storePin(Number(button.dataset.version), pinned))) return;
  } catch (error) {
    sayNothingKept(error);
    return;
  }
  button.setAttribute("aria-pressed", String(pinned));
  notify(pinned
    ? `${button.dataset.when} の版をピン留めしました。この版は消えません。`
    : `${button.dataset.when} の版のピン留めを外しました。`);
}

// A version brought in as a change, as a step of 元に戻す: the module's save becomes its bytes and a step is
// recorded; nothing is written until 上書き保存 or a download.
async function takeVersion(id, versions) {
  const version = versions.find((v) => v.id === id);
  let bytes = null;
  try {
    bytes = await storeVersionBytes(id);
  } catch (error) {
    console.error(error);
  }
  if (!save || !version || !bytes) {
    await showError("履歴", "この版を読み込めませんでした。", false, "今のセーブデータは変わっていません。");
    focusOn($("versions-open"));
    return;
  }
  const before = currentSaveBytes();
  if (!putFile(save.path, bytes.slice()) || withText(save.path, (p) => core._sv_open_save(p)) !== 1) {
    if (core._sv_failed()) await showCoreError();
    putFile(save.path, before.slice());
    withText(save.path, (p) => core._sv_open_save(p));
    focusOn($("versions-open"));
    return;
  }
  recordChange();
  showSlots();
  rowIntoView(differingSlots(before, bytes)[0]);
  notify(`${localTime(version.at)} の版にしました。保存するまで、端末のファイルは変わりません。「元に戻す」で戻せます。`);
  focusOn($("versions-open"));
}

// --- everything kept, removed ----------------------------------------------------------------------------------

async function forgetEverything(from) {
  const yes = await ask(
    "確認",
    "このブラウザに残したものを、すべて削除しますか？\n（セーブデータの履歴、最近開いたセーブデータ、クエストのライブラリ）",
    "端末のセーブデータのファイルは、そのまま残ります。",
    true
  );
  if (!yes) {
    focusOn(from);
    return;
  }
  await keeping.catch(() => {});
  let whole = false;
  try {
    whole = await storeRemoveEverything();
  } catch (error) {
    console.error(error);
    await showError("削除", "このブラウザに残したものを削除できませんでした。", false, reasonOf(error));
    focusOn(from);
    return;
  }
  recentSaves = [];
  showRecent();
  notify(whole
    ? "このブラウザに残したものを、すべて削除しました。"
    : "このブラウザに残したものを削除します。このページを開いているほかのタブを閉じると、削除が終わります。");
  focusOn(save ? $("versions-open") : $("open"));
}

// --- the saves opened recently ---------------------------------------------------------------------------------

function recentItem(entry, index) {
  const item = document.createElement("li");
  const open = document.createElement("button");
  open.type = "button";
  open.dataset.recent = String(index);
  open.textContent = `${entry.name} を開く`;
  const when = document.createElement("span");
  when.className = "recent-when";
  when.textContent = `${localTime(entry.at)}`;
  const quests = document.createElement("ul");
  quests.className = "recent-quests";
  entry.quests.forEach((quest, at) => {
    const line = document.createElement("li");
    line.textContent = `スロット ${at + 1}：${questWords(quest)}`;
    quests.append(line);
  });
  const head = document.createElement("p");
  head.className = "recent-head";
  head.append(open, " ", when);
  item.append(head, quests);
  return item;
}

function showRecent() {
  const list = $("recent-list");
  list.textContent = "";
  recentSaves.forEach((entry, index) => list.append(recentItem(entry, index)));
  $("recent").hidden = !recentSaves.length;
}

function fillRecent() {
  storeRecent(5).then(
    (entries) => {
      recentSaves = entries;
      showRecent();
    },
    (error) => sayNothingKept(error)
  );
}

// The device's file itself where the browser kept its handle (after the browser's question, within this press),
// else the copy kept of it, said to be a copy from its date.
async function openRecent(entry) {
  if (!(await mayDiscard())) return;
  const started = performance.now();
  let file = null;
  if (entry.handle) {
    try {
      const handle = entry.handle;
      const may = async (mode) =>
        typeof handle.queryPermission !== "function" ||
        (await handle.queryPermission({ mode })) === "granted" ||
        (await handle.requestPermission({ mode })) === "granted";
      if (await may("read")) file = await handle.getFile();
    } catch (error) {
      file = null; // moved, removed, or not allowed: the kept copy instead
    }
    if (file) return openSave(file, entry.handle, started, false);
  }
  let version = null;
  let bytes = null;
  try {
    version = (await storeVersions(entry.name))[0];
    bytes = version ? await storeVersionBytes(version.id) : null;
  } catch (error) {
    console.error(error);
  }
  if (!bytes) {
    await showError("最近開いたセーブデータ", `${entry.name} を開けませんでした。`, false,
      "「セーブデータを開く」で、端末のセーブデータを選んでください。");
    focusOn($("open"));
    return;
  }
  const when = localTime(version.at);
  const said = entry.handle
    ? `端末の ${entry.name} を開けなかったので、このブラウザに残した ${when} のコピーを開きました。`
    : `このブラウザに残した ${when} の ${entry.name} のコピーを開きました。`;
  await openSave(new File([bytes], entry.name), null, started, false, { at: version.at, said });
}

function startVersions() {
  $("versions-open").addEventListener("click", () => guarded(showVersions));
  $("versions-list").addEventListener("click", (event) => {
    const pin = event.target.closest("button.version-pin");
    if (pin) pinVersion(pin);
  });
  $("recent-list").addEventListener("click", (event) => {
    const b = event.target.closest("button[data-recent]");
    const entry = b && recentSaves[Number(b.dataset.recent)];
    if (entry) guarded(() => openRecent(entry));
  });
  $("recent-forget").addEventListener("click", () => guarded(() => forgetEverything($("recent-forget"))));
  afterFrame(fillRecent);
}
