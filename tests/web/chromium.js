// What the browser tests share: the system's headless Chromium with the network off and a 360-pixel-wide window,
// the demo save's six quests, where they lie and a save holding them, the median of a run of figures, named checks, and a script's exit.
"use strict";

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

module.exports = { SAVE_SIZE, SLOT_AREA, SLOT_SIZE, DEMO, launchChromium, putQuest, demoSave, median, check, checksStatus, runMain };
