// What the browser tests share: a script's arguments, the system's headless Chromium with the network off and a
// 360-pixel-wide window, its downloads, the page's said line, a save in the origin-private file system, the demo
// save's six quests, where they lie and a save holding them, the median of a run of figures, named checks, and a
// script's end and exit.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");

let puppeteer;
try {
  puppeteer = require("puppeteer-core");
} catch (error) {
  console.error("puppeteer-core is missing; run `npm ci --prefix tests/web` first");
  process.exit(1);
}

const SAVE_SIZE = 0x71000;
const SLOT_AREA = 0x40000;
const SLOT_SIZE = 0x6810;
const DEMO = [
  [1001, "雪山の試練"],
  [1002, "砂漠の夜明け"],
  [2010, "火山の番人"],
  [2024, "森と丘の採取ツアー"],
  [3100, "沼地の狩人"],
  [5050, "古塔の調査"],
];

// The script's arguments, one for each of names; when one is missing, the script's usage and exit status 2.
function scriptArguments(script, names) {
  const values = process.argv.slice(2);
  if (values.length < names.length || values.slice(0, names.length).some((value) => !value)) {
    console.error(`usage: node ${script} ${names.join(" ")}`);
    process.exit(2);
  }
  return values;
}

// Its profile lives in work. No name resolves but this machine's own address (for a local server), and a page
// opened from its folder runs offline.
function launchChromium(work) {
  const args = [
    "--headless=new",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--user-data-dir=" + path.join(work, "profile"),
    "--window-size=360,800",
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    ignoreDefaultArgs: ["--headless"],
    defaultViewport: { width: 360, height: 800 },
  });
}

// The browser's downloads, each landing in folder under its own id: next(action) runs action and gives the one
// download it made, { name the page suggested, bytes }; finished holds the ids of the downloads so far.
async function watchDownloads(browser, folder) {
  const session = await browser.target().createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allowAndName", downloadPath: folder, eventsEnabled: true });
  const suggested = new Map();
  const finished = [];
  session.on("Browser.downloadWillBegin", (event) => suggested.set(event.guid, event.suggestedFilename));
  session.on("Browser.downloadProgress", (event) => event.state === "completed" && finished.push(event.guid));
  async function next(action) {
    const before = finished.length;
    await action();
    for (let i = 0; i < 400 && finished.length === before; i++) await new Promise((r) => setTimeout(r, 50));
    assert.equal(finished.length, before + 1, "one download");
    const guid = finished[before];
    return { name: suggested.get(guid), bytes: fs.readFileSync(path.join(folder, guid)) };
  }
  return { finished, next };
}

// The page's one polite live region, as it reads now.
const saidOn = (page) => page.$eval("#said", (p) => p.textContent.trim());

// Waits a while for the live region to match pattern, then checks it: a mismatch names what it says.
async function waitSaidOn(page, pattern) {
  await page
    .waitForFunction((source) => new RegExp(source).test(document.getElementById("said").textContent),
      { timeout: 5000 }, pattern.source)
    .catch(() => {});
  assert.match(await saidOn(page), pattern);
}

// The page's origin-private folder emptied but for save.bin, holding bytes: the save file on the device.
function putPrivateSave(page, bytes) {
  return page.evaluate(async (b64) => {
    const root = await navigator.storage.getDirectory();
    for await (const name of root.keys()) await root.removeEntry(name);
    const save = await root.getFileHandle("save.bin", { create: true });
    const stream = await save.createWritable();
    await stream.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
    await stream.close();
  }, bytes.toString("base64"));
}

// A quest's number and name in their fields of a slot image (or a quest file) at base, the name ended by a 0.
function putQuest(bytes, base, number, name) {
  bytes.writeUInt16LE(number, base + 0x64);
  const encoded = Buffer.from(name, "utf8");
  encoded.copy(bytes, base + 0x80);
  bytes[base + 0x80 + encoded.length] = 0;
}

// A save of zeros holding the demo save's six quests.
function demoSave() {
  const bytes = Buffer.alloc(SAVE_SIZE);
  DEMO.forEach(([number, name], index) => putQuest(bytes, SLOT_AREA + index * SLOT_SIZE, number, name));
  return bytes;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Named checks that go on after one fails, each said as it ends; checksStatus says how many passed and gives the
// script's status.
let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    passed++;
    console.log("ok   " + name);
  } catch (error) {
    failed++;
    console.log("FAIL " + name + "\n     " + String(error && error.stack ? error.stack : error).replace(/\n/g, "\n     "));
  }
}

function checksStatus() {
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

// The end of a run served on this machine: the browser closed, the server stopped, the work folder removed.
async function closeServedRun(browser, server, work) {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}

// Runs a script's main and exits with the status it gives, or 1 when it throws.
function runMain(main) {
  main().then(
    (status) => process.exit(status),
    (error) => {
      console.error(error);
      process.exit(1);
    }
  );
}

module.exports = {
  SAVE_SIZE,
  SLOT_AREA,
  SLOT_SIZE,
  DEMO,
  scriptArguments,
  launchChromium,
  watchDownloads,
  saidOn,
  waitSaidOn,
  putPrivateSave,
  putQuest,
  demoSave,
  median,
  check,
  checksStatus,
  closeServedRun,
  runMain,
};
