// What the browser tests share: the system's headless Chromium with the network off and a 360-pixel-wide window,
// the demo save's six quests and where they lie, and the median of a run of figures.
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

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

module.exports = { SAVE_SIZE, SLOT_AREA, SLOT_SIZE, DEMO, launchChromium, median };
