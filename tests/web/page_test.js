// The page end to end in the system's headless Chromium, with the network off and a 360-pixel-wide window:
// opening, the six rows, export, import (and a duplicate refused), clear, the downloads compared with what the
// native command line makes for the same steps, refusals of an encrypted and a wrong-sized save, no request
// after load, and the figures (bytes of the module and the page; time from choosing a file to the table shown).
//
//   node page_test.js PAGE_DIR SORVANE FIGURES_FILE
//
// PAGE_DIR is the built page (build/web/web/page), SORVANE the native command line (build/native/cli/sorvane).
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

let puppeteer;
try {
  puppeteer = require("puppeteer-core");
} catch (error) {
  console.error("page test: puppeteer-core is missing; run `npm ci --prefix tests/web` first");
  process.exit(1);
}

const [pageDir, sorvane, figuresFile] = process.argv.slice(2);
if (!pageDir || !sorvane || !figuresFile) {
  console.error("usage: node page_test.js PAGE_DIR SORVANE FIGURES_FILE");
  process.exit(2);
}

const SAVE_SIZE = 0x71000;
const ENCRYPTED_SIZE = 0x71010;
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

// A slot image: number and name in their fields, every other byte a pattern of its position and seed, so a
// misplaced or partial copy shows.
function putQuest(bytes, base, number, name) {
  bytes.writeUInt16LE(number, base + 0x64);
  const encoded = Buffer.from(name, "utf8");
  encoded.copy(bytes, base + 0x80);
  bytes[base + 0x80 + encoded.length] = 0;
}

function patternQuest(seed, number, name) {
  const bytes = Buffer.alloc(SLOT_SIZE);
  for (let i = 0; i < SLOT_SIZE; i++) bytes[i] = (i * 7 + seed * 31 + (i >> 8)) & 0xff;
  putQuest(bytes, 0, number, name);
  return bytes;
}

// The demo save's quests in a save whose other bytes carry a pattern, so that every stray write shows.
function patternSave(size) {
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; i++) bytes[i] = (i ^ (i >> 9)) & 0xff;
  if (size === SAVE_SIZE)
    DEMO.forEach(([number, name], index) => putQuest(bytes, SLOT_AREA + index * SLOT_SIZE, number, name));
  return bytes;
}

const slotOf = (save, slot) => save.subarray(SLOT_AREA + (slot - 1) * SLOT_SIZE, SLOT_AREA + slot * SLOT_SIZE);

let checks = 0;
let failures = 0;
async function check(name, body) {
  try {
    await body();
    checks++;
    console.log("ok   " + name);
  } catch (error) {
    failures++;
    console.log("FAIL " + name + "\n     " + String(error && error.stack ? error.stack : error).replace(/\n/g, "\n     "));
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "sorvane-page-"));
  const downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads);
  const files = {
    save: path.join(work, "save.bin"),
    quest: path.join(work, "desert-night.que"),
    encrypted: path.join(work, "encrypted.bin"),
    short: path.join(work, "short.bin"),
    shortQuest: path.join(work, "short.que"),
  };
  const original = patternSave(SAVE_SIZE);
  const quest = patternQuest(5, 4321, "夜の砂丘・ Crème 사막");
  fs.writeFileSync(files.save, original);
  fs.writeFileSync(files.quest, quest);
  fs.writeFileSync(files.encrypted, patternSave(ENCRYPTED_SIZE));
  fs.writeFileSync(files.short, patternSave(SAVE_SIZE - 1));
  fs.writeFileSync(files.shortQuest, quest.subarray(0, SLOT_SIZE - 1));

  const args = [
    "--headless=new",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--user-data-dir=" + path.join(work, "profile"),
    "--window-size=360,800",
    // The network is off: no name resolves but this machine's own address (for the local server), and the
    // page opened from its folder runs offline.
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    ignoreDefaultArgs: ["--headless"],
    defaultViewport: { width: 360, height: 800 },
  });

  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    await page.bringToFront();
    await page.setOfflineMode(true);
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(String(error)));

    // Every request the page makes once it has loaded; downloads of the page's own blobs are no request.
    let loaded = false;
    const requests = [];
    page.on("request", (request) => {
      if (loaded && !request.url().startsWith("blob:")) requests.push(request.url());
    });

    // Downloads land under their own id, named by what the page suggested.
    const session = await browser.target().createCDPSession();
    await session.send("Browser.setDownloadBehavior", {
      behavior: "allowAndName",
      downloadPath: downloads,
      eventsEnabled: true,
    });
    const suggested = new Map();
    const finished = [];
    session.on("Browser.downloadWillBegin", (event) => suggested.set(event.guid, event.suggestedFilename));
    session.on("Browser.downloadProgress", (event) => {
      if (event.state === "completed") finished.push(event.guid);
    });
    async function nextDownload(action) {
      const before = finished.length;
      await action();
      for (let i = 0; i < 400 && finished.length === before; i++) await new Promise((r) => setTimeout(r, 50));
      assert.equal(finished.length, before + 1, "one download");
      const guid = finished[before];
      return { name: suggested.get(guid), bytes: fs.readFileSync(path.join(downloads, guid)) };
    }

    await page.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
    await page.waitForSelector("body[data-ready]", { timeout: 20000 });
    loaded = true;

    const rows = () =>
      page.$$eval("#slots tbody tr", (trs) => trs.map((tr) => [...tr.cells].slice(0, 3).map((c) => c.textContent)));
    const downloadsShown = () => page.$eval("#downloads", (s) => !s.hidden);
    const dialogOpen = (id) => page.$eval("#" + id, (d) => d.open);

    async function chooseSave(file) {
      await page.evaluate(() => delete document.body.dataset.openMs);
      const input = await page.$("#save-input");
      await input.uploadFile(file);
    }
    async function openSave(file) {
      await chooseSave(file);
      await page.waitForSelector("body[data-open-ms]", { timeout: 10000 });
      return Number(await page.$eval("body", (b) => b.dataset.openMs));
    }
    async function chooseQuestFor(slot, file) {
      const [chooser] = await Promise.all([
        page.waitForFileChooser({ timeout: 5000 }),
        page.click(`#slots button[data-slot="${slot}"][data-action="import"]`),
      ]);
      await chooser.accept([file]);
    }
    async function waitDialog(id) {
      await page.waitForFunction((d) => document.getElementById(d).open, { timeout: 5000 }, id);
      return page.$eval("#" + id, (d) => ({
        caption: d.querySelector("h2").textContent,
        text: d.querySelector("p").textContent,
      }));
    }
    async function answer(id, value) {
      await page.click(`#${id} button[value="${value}"]`);
      await page.waitForFunction((d) => !document.getElementById(d).open, { timeout: 5000 }, id);
    }

    // Refusals first, on a page with no save yet: nothing may be offered afterwards.
    await check("an encrypted save is refused with the window's code, sentence and the way on", async () => {
      await chooseSave(files.encrypted);
      const box = await waitDialog("error");
      assert.equal(box.caption, "File Open Error!");
      assert.equal(box.text, "ErrorCode 0x00000200\n\n暗号化されたセーブデータには対応していません。");
      assert.equal(await page.$eval("#error-way", (p) => p.hidden), false);
      await answer("error", "ok");
      assert.equal(await page.$eval("#slots", (t) => t.hidden), true);
      assert.equal(await downloadsShown(), false);
    });

    await check("a dropped save of the wrong size is refused with 0x300, nothing offered", async () => {
      const bytes = [...fs.readFileSync(files.short)];
      await page.evaluate((data) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], "short.bin"));
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, bytes);
      const box = await waitDialog("error");
      assert.equal(box.caption, "File Open Error!");
      assert.equal(box.text, "ErrorCode 0x00000300\n\nファイルサイズが違います。");
      assert.equal(await page.$eval("#error-way", (p) => p.hidden), true);
      await answer("error", "ok");
      assert.equal(await page.$eval("#slots", (t) => t.hidden), true);
      assert.equal(await downloadsShown(), false);
      assert.equal(finished.length, 0, "no download");
    });

    const openTimes = [];
    await check("the save opens and shows its six rows in full, as the command line lists them", async () => {
      openTimes.push(await openSave(files.save));
      const listed = JSON.parse(execFileSync(sorvane, ["list", files.save, "--json"], { encoding: "utf8" }));
      assert.deepEqual(
        await rows(),
        listed.map((row) => [row.slot + ".", String(row.number), row.name])
      );
      assert.deepEqual(listed.map((row) => [row.number, row.name]), DEMO);
      assert.equal(await downloadsShown(), false, "nothing changed yet, nothing offered");
    });

    await check("the page fits a 360-pixel-wide window", async () => {
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= 360, "page is " + width + " px wide");
    });

    await check("export downloads the slot byte for byte, named as export --all names it", async () => {
      const file = await nextDownload(() => page.click('#slots button[data-slot="2"][data-action="export"]'));
      assert.equal(file.name, "slot2-q01002.que");
      assert.ok(file.bytes.equals(slotOf(original, 2)), "the download is slot 2");
      assert.equal(await downloadsShown(), false, "an export changes no save");
    });

    await check("import asks the window's question and writes the quest file into the slot", async () => {
      await chooseQuestFor(4, files.quest);
      const box = await waitDialog("question");
      assert.equal(box.caption, "確認");
      assert.equal(box.text, "クエスト番号：4321\nクエスト名：夜の砂丘・ Crème 사막\n\nこのクエストを書き込みますか？");
      await answer("question", "yes");
      await page.waitForSelector("#downloads:not([hidden])", { timeout: 5000 });
      assert.deepEqual((await rows())[3], ["4.", "4321", "夜の砂丘・ Crème 사막"]);
      const note = await page.$eval("#unchanged-note", (p) => p.textContent);
      assert.match(note, /端末のセーブデータはまだ変わっていません/);
    });

    await check("the same quest file into another slot is refused as a duplicate, nothing asked", async () => {
      const before = await rows();
      await chooseQuestFor(5, files.quest);
      const box = await waitDialog("error");
      assert.equal(box.caption, "Error!");
      assert.equal(box.text, "ErrorCode 0x02000000\n\nNo.4とクエスト番号が重複しています。");
      await answer("error", "ok");
      assert.equal(await dialogOpen("question"), false);
      assert.deepEqual(await rows(), before);
    });

    await check("a quest file of the wrong size is refused with 0xD00, nothing asked", async () => {
      const before = await rows();
      await chooseQuestFor(3, files.shortQuest);
      const box = await waitDialog("error");
      assert.equal(box.caption, "File Open Error!");
      assert.equal(box.text, "ErrorCode 0x00000D00\n\nファイルサイズが違います。");
      await answer("error", "ok");
      assert.equal(await dialogOpen("question"), false);
      assert.deepEqual(await rows(), before);
    });

    await check("clear answered No by Escape changes nothing", async () => {
      const before = await rows();
      await page.click('#slots button[data-slot="6"][data-action="clear"]');
      const box = await waitDialog("question");
      assert.equal(box.caption, "削除");
      assert.equal(box.text, "古塔の調査を削除しますか？");
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => !document.getElementById("question").open, { timeout: 5000 });
      assert.deepEqual(await rows(), before);
    });

    await check("clear by keyboard: the slot's button and Yes with Enter", async () => {
      await page.focus('#slots button[data-slot="6"][data-action="clear"]');
      await page.keyboard.press("Enter");
      await waitDialog("question");
      await page.keyboard.press("Enter");
      await page.waitForFunction(() => !document.getElementById("question").open, { timeout: 5000 });
      await page.waitForFunction(
        () => document.querySelector('#slots tbody tr[data-slot="6"]').cells[1].textContent === "0",
        { timeout: 5000 }
      );
      assert.deepEqual((await rows())[5], ["6.", "0", ""]);
    });

    await check("the new save and the save as it was match what the command line makes", async () => {
      const expected = path.join(work, "cli", "save.bin");
      fs.mkdirSync(path.dirname(expected));
      fs.copyFileSync(files.save, expected);
      execFileSync(sorvane, ["import", expected, "4", files.quest, "--yes"], { stdio: "pipe" });
      execFileSync(sorvane, ["clear", expected, "6", "--yes"], { stdio: "pipe" });
      const made = fs.readFileSync(expected);
      assert.ok(!made.equals(original), "the command line changed its copy");

      const saved = await nextDownload(() => page.click("#download-save"));
      assert.equal(saved.name, "save.bin");
      assert.equal(saved.bytes.length, SAVE_SIZE);
      assert.ok(saved.bytes.equals(made), "the page's save is the command line's");
      assert.ok(slotOf(saved.bytes, 4).equals(quest), "slot 4 is the quest file");

      const backup = await nextDownload(() => page.click("#download-backup"));
      assert.equal(backup.name, "save.bin.bak");
      assert.ok(backup.bytes.equals(original), "the backup is the save as it was chosen");
    });

    await check("opening the save again by keyboard (Ctrl+O) shows it as the file on the device still is", async () => {
      await page.evaluate(() => delete document.body.dataset.openMs);
      const [chooser] = await Promise.all([
        page.waitForFileChooser({ timeout: 5000 }),
        (async () => {
          await page.keyboard.down("Control");
          await page.keyboard.press("o");
          await page.keyboard.up("Control");
        })(),
      ]);
      await chooser.accept([files.save]);
      await page.waitForSelector("body[data-open-ms]", { timeout: 10000 });
      assert.deepEqual(
        (await rows()).map((row) => [Number(row[1]), row[2]]),
        DEMO
      );
      assert.equal(await downloadsShown(), false);
    });

    await check("time from choosing the save to the table shown, 20 times", async () => {
      for (let i = 0; i < 20; i++) openTimes.push(await openSave(files.save));
      assert.equal((await rows()).length, 6);
    });

    await check("served by a local web server it works too, and asks the server nothing after load", async () => {
      const served = [];
      const types = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript" };
      const server = http.createServer((request, response) => {
        served.push(request.url);
        const name = path.basename(new URL(request.url, "http://x").pathname) || "index.html";
        fs.readFile(path.join(pageDir, name), (error, data) => {
          if (error || !types[path.extname(name)]) {
            response.writeHead(404);
            response.end();
            return;
          }
          response.writeHead(200, { "Content-Type": types[path.extname(name)] + "; charset=utf-8" });
          response.end(data);
        });
      });
      await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
      const served_page = await browser.newPage();
      try {
        served_page.on("pageerror", (error) => pageErrors.push(String(error)));
        await served_page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
        await served_page.waitForSelector("body[data-ready]", { timeout: 20000 });
        const input = await served_page.$("#save-input");
        await input.uploadFile(files.save);
        await served_page.waitForSelector("body[data-open-ms]", { timeout: 10000 });
        const names = await served_page.$$eval("#slots tbody tr", (trs) => trs.map((tr) => tr.cells[2].textContent));
        assert.deepEqual(names, DEMO.map(([, name]) => name));
      } finally {
        await served_page.close();
        // The browser may hold a connection it opened ahead and never used; close waits for none.
        server.closeAllConnections();
        await new Promise((resolve) => server.close(resolve));
      }
      assert.deepEqual(served.sort(), ["/index.html", "/sorvane-core.js"]);
    });

    await check("no request after load, and no error on the page", async () => {
      assert.deepEqual(requests, []);
      assert.deepEqual(pageErrors, []);
    });

    const sizes = fs
      .readdirSync(pageDir)
      .filter((name) => /\.(html|css|js)$/.test(name))
      .map((name) => [name, fs.statSync(path.join(pageDir, name)).size]);
    const total = sizes.reduce((sum, [, size]) => sum + size, 0);
    const times = openTimes.slice(-20);
    const figures = [
      "page figures (Chromium " + (await browser.version()) + ", headless, 360 px wide, network off)",
      ...sizes.map(([name, size]) => `  ${name.padEnd(18)} ${String(size).padStart(8)} bytes`),
      `  module and page    ${String(total).padStart(8)} bytes (${(total / 1024).toFixed(1)} KiB)`,
      `  choosing the save to the table shown: median ${median(times).toFixed(1)} ms of ${times.length}` +
        ` (min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)})`,
    ].join("\n");
    console.log(figures);
    fs.writeFileSync(figuresFile, figures + "\n");
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${checks} passed, ${failures} failed`);
  return failures === 0 ? 0 : 1;
}

main().then(
  (status) => process.exit(status),
  (error) => {
    console.error(error);
    process.exit(1);
  }
);
