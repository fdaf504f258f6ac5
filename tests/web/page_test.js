// The page end to end in the system's headless Chromium, with the network off and a 360-pixel-wide window:
// opening, the six rows, export, import (and a duplicate refused), clear, the downloads compared with what the
// native command line makes for the same steps, refusals of an encrypted and a wrong-sized save, no request
// after load, and the figures (bytes of the module and the page; time from choosing a file to the table shown).
// From its folder the page runs as in a browser without the File System Access API (downloads only); served from
// this machine it saves in place through real file handles of the origin-private file system.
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

const { SAVE_SIZE, SLOT_AREA, SLOT_SIZE, DEMO, scriptArguments, launchChromium, watchDownloads, putPrivateSave, putQuest, median,
  check, checksStatus, runMain } = require("./chromium.js");

const [pageDir, sorvane, figuresFile] = scriptArguments("page_test.js", ["PAGE_DIR", "SORVANE", "FIGURES_FILE"]);

const ENCRYPTED_SIZE = 0x71010;

// A slot image: number and name in their fields, every other byte a pattern of its position and seed, so a
// misplaced or partial copy shows.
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

// The page's folder served on this machine's own address; the paths asked for go to served.
// demo: a save file served as demo/demo-save.bin, as beside the web zip's page.
async function servePage(pageDir, served, demo) {
  const types = {
    ".html": "text/html",
    ".css": "text/css",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
  };
  const server = http.createServer((request, response) => {
    served.push(request.url);
    const pathname = new URL(request.url, "http://x").pathname;
    if (demo && pathname === "/demo/demo-save.bin") {
      response.writeHead(200, { "Content-Type": "application/octet-stream" });
      response.end(fs.readFileSync(demo));
      return;
    }
    const name = path.basename(pathname) || "index.html";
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
  return server;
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
    zeroQuest: path.join(work, "zero.que"),
    questA: path.join(work, "a.que"),
    questB: path.join(work, "b.que"),
    questA2: path.join(work, "a-again.que"),
    questC: path.join(work, "c.que"),
    backup: path.join(work, "save.bin.bak"),
    named: path.join(work, "ULJM05500-save.bin"),
    long: path.join(work, "ULJM05500_MonsterHunterPortable2ndSaveDataFromMyOldPhone.bin"),
  };
  const original = patternSave(SAVE_SIZE);
  const quest = patternQuest(5, 4321, "夜の砂丘・ Crème 사막");
  fs.writeFileSync(files.save, original);
  fs.writeFileSync(files.quest, quest);
  fs.writeFileSync(files.encrypted, patternSave(ENCRYPTED_SIZE));
  fs.writeFileSync(files.short, patternSave(SAVE_SIZE - 1));
  fs.writeFileSync(files.shortQuest, quest.subarray(0, SLOT_SIZE - 1));
  fs.writeFileSync(files.zeroQuest, patternQuest(15, 0, "番号なし"));
  const questA = patternQuest(11, 4001, "氷河の道");
  const questB = patternQuest(12, 4002, "星の祠");
  const questA2 = patternQuest(13, 4001, "氷河の道・改");
  fs.writeFileSync(files.questA, questA);
  fs.writeFileSync(files.questB, questB);
  fs.writeFileSync(files.questA2, questA2);
  fs.writeFileSync(files.questC, patternQuest(14, 4003, "月夜の浜"));
  fs.writeFileSync(files.backup, original);
  fs.writeFileSync(files.named, original);
  fs.writeFileSync(files.long, original);
  // A few screenshots for a person to look at, beside the figures; not compared.
  const shots = path.join(path.dirname(figuresFile), "page-screenshots");
  fs.mkdirSync(shots, { recursive: true });

  const browser = await launchChromium(work);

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
    const { finished, next: nextDownload } = await watchDownloads(browser, downloads);

    // As Firefox, Safari and the phones' browsers: no handles for writing a file in place.
    await page.evaluateOnNewDocument(() => {
      for (const name of ["showOpenFilePicker", "showSaveFilePicker", "showDirectoryPicker"]) delete window[name];
      if (window.DataTransferItem) delete DataTransferItem.prototype.getAsFileSystemHandle;
    });
    // What the browser's own question before leaving the page was asked, answered by staying.
    const leaveQuestions = [];
    page.on("dialog", (dialog) => {
      leaveQuestions.push(dialog.type());
      dialog.dismiss().catch(() => {});
    });
    await page.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
    await page.waitForSelector("body[data-ready]", { timeout: 20000 });
    loaded = true;

    // The slots' cells as shown, less the mark of a changed slot.
    const rows = () =>
      page.$$eval("#slots tbody tr", (trs) => trs.map((tr) => [...tr.cells].slice(0, 3).map((c) => {
        const shown = c.cloneNode(true);
        for (const mark of shown.querySelectorAll(".changed-mark")) mark.remove();
        return shown.textContent;
      })));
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
    // A player scrolls the slot to the middle of the screen before tapping it, clear of the bar at the bottom.
    async function clickRow(slot, action, on = page) {
      const selector = `#slots button[data-slot="${slot}"][data-action="${action}"]`;
      await on.$eval(selector, (b) => b.scrollIntoView({ block: "center" }));
      await on.click(selector);
    }
    async function chooseQuestFor(slot, file) {
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }), clickRow(slot, "import")]);
      await chooser.accept([file]);
    }
    async function waitDialog(id) {
      await page.waitForFunction((d) => document.getElementById(d).open, { timeout: 5000 }, id);
      return page.$eval("#" + id, (d) => ({
        caption: d.querySelector("h2").textContent,
        text: d.querySelector("p").textContent,
        // The core's code, after the sentence.
        code: d.id === "error" && !document.getElementById("error-code").hidden
          ? document.getElementById("error-code").textContent : "",
      }));
    }
    // What a screen reader says of the open box besides its caption.
    const description = async (id) =>
      ((await page.accessibility.snapshot({ root: await page.$("#" + id) })) || {}).description || "";
    async function answer(id, value) {
      await page.click(`#${id} button[value="${value}"]`);
      await page.waitForFunction((d) => !document.getElementById(d).open, { timeout: 5000 }, id);
    }
    async function pressKey(key) {
      await page.keyboard.press(key);
    }
    const focused = () =>
      page.evaluate(() => {
        const e = document.activeElement;
        return e.dataset.action ? e.dataset.action + " " + e.dataset.slot : e.id || e.tagName;
      });
    // Focus is set once the step has ended, after the dialog's close.
    async function waitFocus(expected) {
      try {
        await page.waitForFunction(
          (want) => {
            const e = document.activeElement;
            return (e.dataset.action ? e.dataset.action + " " + e.dataset.slot : e.id || e.tagName) === want;
          },
          { timeout: 3000 },
          expected
        );
      } catch (error) {
        assert.equal(await focused(), expected, "focus");
      }
    }
    const saveState = () => page.$eval("#save-state", (p) => (p.hidden ? "" : p.textContent));
    // The last change said: in the live region, and shown in the notice over the page.
    const said = () =>
      page.evaluate(() => {
        const text = document.getElementById("said").textContent.trim();
        const shown = document.getElementById("notice").hidden ? "" : document.getElementById("notice-text").textContent;
        return text === shown ? text : `said ${text}, shown ${shown}`;
      });

    const shoot = (name, on = page) => on.screenshot({ path: path.join(shots, name + ".png") });
    async function dropFiles(list) {
      const data = list.map((file) => [path.basename(file), [...fs.readFileSync(file)]]);
      await page.evaluate((entries) => {
        const transfer = new DataTransfer();
        for (const [name, bytes] of entries) transfer.items.add(new File([new Uint8Array(bytes)], name));
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, data);
    }
    const ctrl = async (key, shift) => {
      await page.keyboard.down("Control");
      if (shift) await page.keyboard.down("Shift");
      await page.keyboard.press(key);
      if (shift) await page.keyboard.up("Shift");
      await page.keyboard.up("Control");
    };

    await check("the first screen says what the page is for, its first steps and the demo", async () => {
      const first = await page.evaluate(() => ({
        description: document.querySelector('meta[name="description"]').content,
        purpose: document.getElementById("purpose").textContent,
        steps: document.querySelectorAll("#first-steps li").length,
        shown: !document.getElementById("first-steps").hidden,
        demoLink: !document.getElementById("demo-row").hidden,
        demoNote: document.getElementById("demo-note").hidden ? "" : document.getElementById("demo-note").textContent,
      }));
      assert.match(first.description, /6 つのクエストスロット/);
      for (const part of ["MonsterHunterPortable2nd", "6 つのクエストスロット", "端末から出ません"])
        assert.ok(first.purpose.includes(part), "the purpose names " + part);
      assert.equal(first.steps, 3);
      assert.equal(first.shown, true);
      assert.equal(first.demoLink, false, "from a folder the page reads no file by itself");
      assert.match(first.demoNote, /demo\/demo-save\.bin/);
      await shoot("360-light-first");
    });

    // The table and the row of 元に戻す and やり直し are laid out before a save is open (so that the first open lays
    // out only the save's numbers and names): none of it may be seen, clicked, reached by Tab or read out until then.
    await check("before a save is open the slots are not seen, not reached by Tab or a click, and not read out", async () => {
      await page.waitForSelector("body[data-core]", { timeout: 20000 });
      const reached = await page.evaluate(() =>
        [...document.querySelectorAll("#slots button, #edit-row button")].filter((b) => {
          const r = b.getBoundingClientRect();
          const at = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
          return (at && at.closest("#slots, #edit-row")) || b.tabIndex >= 0;
        }).length
      );
      assert.equal(reached, 0, "a button that a click or Tab reaches");
      for (const selector of ["#slots", "#slots tbody tr", "#slots button", "#edit-row"])
        assert.equal(await (await page.$(selector)).isVisible(), false, selector + " visible");
      await page.evaluate(() => document.activeElement && document.activeElement.blur());
      for (let i = 0; i < 8; i++) {
        await page.keyboard.press("Tab");
        const inside = await page.evaluate(() => !!document.activeElement.closest("#slots, #edit-row"));
        assert.equal(inside, false, "Tab " + (i + 1));
      }
      const names = [];
      const walk = (node) => {
        names.push(node.role + " " + (node.name || ""));
        for (const child of node.children || []) walk(child);
      };
      walk(await page.accessibility.snapshot({ interestingOnly: false }));
      assert.deepEqual(names.filter((n) => /^(table|row|cell|rowheader|columnheader|button (スロット|元に戻す|やり直し))/.test(n)), []);
      assert.ok(names.some((n) => n.startsWith("button セーブデータを開く")), "the tree is read: " + names.join(", "));
    });

    // Each done the moment the button works, before the page's main script has run.
    const earlyActs = [
      ["a press of the open button", "press", 1],
      ["Ctrl+O", "ctrl-o", 1],
      ["a save dropped on the page", "drop", 0],
    ];
    for (const [what, act, chooserAsked] of earlyActs) {
      await check(`${what} before the page's main script has run is answered once it runs`, async () => {
        const early = await browser.newPage();
        try {
          await early.evaluateOnNewDocument((act, demo, layout) => {
            window.asked = 0;
            window.showOpenFilePicker = async () => {
              window.asked++;
              throw new DOMException("no file chosen", "AbortError");
            };
            const demoSave = () => {
              const bytes = new Uint8Array(layout.size);
              demo.forEach(([number, name], index) => {
                const base = layout.area + index * layout.slot;
                bytes[base + 0x64] = number & 0xff;
                bytes[base + 0x65] = number >> 8;
                bytes.set(new TextEncoder().encode(name), base + 0x80);
              });
              return new File([bytes], "early.bin");
            };
            new MutationObserver((records, observer) => {
              const open = document.getElementById("open");
              if (!open || !document.body.dataset.ready) return;
              observer.disconnect();
              window.doneEarly = !open.dataset.wired;
              if (act === "press") open.click();
              else if (act === "ctrl-o")
                document.body.dispatchEvent(new KeyboardEvent("keydown", { key: "o", ctrlKey: true, bubbles: true, cancelable: true }));
              else {
                const transfer = new DataTransfer();
                transfer.items.add(demoSave());
                document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
              }
            }).observe(document, { subtree: true, childList: true, attributes: true });
          }, act, DEMO, { size: SAVE_SIZE, area: SLOT_AREA, slot: SLOT_SIZE });
          await early.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
          if (chooserAsked) await early.waitForFunction(() => window.asked > 0, { timeout: 10000 });
          else
            await early.waitForFunction(() => document.getElementById("save-name").textContent === "early.bin", {
              timeout: 10000,
            });
          await new Promise((resolve) => setTimeout(resolve, 300));
          assert.deepEqual(await early.evaluate(() => [window.doneEarly, window.asked]), [true, chooserAsked]);
          if (!chooserAsked) {
            const names = await early.$$eval("#slots tbody tr td.name", (cells) => cells.map((c) => c.textContent));
            assert.deepEqual(names, DEMO.map(([, name]) => name));
          }
        } finally {
          await early.close();
        }
      });
    }

    await check("the dark colours differ from the light ones", async () => {
      const colours = () =>
        page.evaluate(() => {
          const of = (e) => [getComputedStyle(e).color, getComputedStyle(e).backgroundColor];
          return [...of(document.body), ...of(document.getElementById("open"))];
        });
      const light = await colours();
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
      try {
        const dark = await colours();
        for (let i = 0; i < light.length; i++) assert.notEqual(dark[i], light[i], "colour " + i);
        await shoot("360-dark-first");
      } finally {
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
      }
      assert.deepEqual(await colours(), light);
      assert.equal(await page.$eval('meta[name="color-scheme"]', (m) => m.content), "light dark");
    });

    await check("Ctrl+S before a save is open does nothing, not even the browser's own save", async () => {
      await page.evaluate(() => {
        window.prevented = null;
        window.addEventListener("keydown", (event) => {
          if (event.key === "s") window.prevented = event.defaultPrevented;
        });
      });
      await ctrl("s");
      assert.equal(await page.evaluate(() => window.prevented), true, "the browser's save page is not asked for");
      assert.equal(await page.evaluate(() => !!document.querySelector("dialog[open]")), false);
      assert.equal(await page.$eval("#slots", (t) => t.hidden), true);
      assert.equal(finished.length, 0, "no download");
    });

    // Refusals first, on a page with no save yet: nothing may be offered afterwards.
    await check("an encrypted save is refused with the window's code, sentence and the way on", async () => {
      await chooseSave(files.encrypted);
      const box = await waitDialog("error");
      assert.equal(box.caption, "ファイルを開けません");
      assert.deepEqual([box.text, box.code], ["暗号化されたセーブデータには対応していません。", "ErrorCode 0x00000200"]);
      assert.equal(await page.$eval("#error-way", (p) => p.hidden), false);
      const way = await page.$eval("#error-way", (p) => p.textContent);
      for (const part of ["memstick/PSP/SYSTEM/ppsspp.ini", "[SystemParam]", "EncryptSave = False", "一度セーブ"])
        assert.ok(way.includes(part), "the way on names " + part);
      assert.match(await description("error"), /暗号化されたセーブデータには対応していません。.*EncryptSave = False/s,
        "the way on is read out with the box");
      await answer("error", "ok");
      assert.equal(await page.$eval("#slots", (t) => t.hidden), true);
      assert.equal(await downloadsShown(), false);
    });

    await check("a dropped save of the wrong size is refused with 0x300, named with its size, nothing offered", async () => {
      const bytes = [...fs.readFileSync(files.short)];
      await page.evaluate((data) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], "short.bin"));
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, bytes);
      const box = await waitDialog("error");
      assert.equal(box.caption, "ファイルを開けません");
      assert.deepEqual([box.text, box.code], ["ファイルサイズが違います。", "ErrorCode 0x00000300"]);
      assert.equal(await page.$eval("#error-more", (p) => (p.hidden ? "" : p.textContent)),
        "short.bin は 462,847 バイトです。セーブデータは 462,848 バイトです。");
      assert.equal(await page.$eval("#error-way", (p) => p.hidden), true);
      const said = await description("error");
      assert.match(said, /short\.bin は 462,847 バイトです。/, "the file and its sizes are read out with the box");
      assert.doesNotMatch(said, /EncryptSave/, "no hidden sentence is read out");
      await answer("error", "ok");
      assert.equal(await page.$eval("#slots", (t) => t.hidden), true);
      assert.equal(await downloadsShown(), false);
      assert.equal(finished.length, 0, "no download");
    });

    await check("a dropped quest file with no save open points to クエストを追加 and 書き込み and opens nothing", async () => {
      await page.evaluate((data) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], "desert-night.que"));
        document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }, [...quest]);
      await waitDialog("error");
      const more = await page.$eval("#error-more", (p) => (p.hidden ? "" : p.textContent));
      assert.match(more, /「クエストを追加」/);
      assert.match(more, /「書き込み」/);
      assert.equal(await page.$eval("#error-text", (p) => p.textContent.includes("ErrorCode")), false);
      await answer("error", "ok");
      assert.equal(await page.$eval("#slots", (t) => t.hidden), true);
      await waitFocus("open");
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

    await check("at 360 px every value shows its heading", async () => {
      const labels = await page.$$eval("#slots tbody tr:first-child :is(th, td)", (tds) =>
        tds.map((td) => getComputedStyle(td, "::before").content)
      );
      assert.deepEqual(labels.slice(0, 3), ['"スロット "', '"クエスト番号 "', '"クエスト名 "']);
      assert.equal(await page.$eval("#slots thead", (t) => getComputedStyle(t).display), "none");
    });

    await check("every slot button is named with its slot", async () => {
      const names = await page.$$eval("#slots tbody button", (bs) =>
        bs.map((b) => [b.dataset.slot, b.dataset.action, b.textContent, b.getAttribute("aria-label")])
      );
      const expected = [];
      for (let slot = 1; slot <= 6; slot++)
        for (const [action, label, name] of [
          ["export", "書き出し", `スロット ${slot} を書き出し`],
          ["import", "書き込み", `スロット ${slot} に書き込み`],
          ["move", "移動・入れ替え", `スロット ${slot} を移動・入れ替え`],
          ["clear", "削除", `スロット ${slot} を削除`],
        ])
          expected.push([String(slot), action, label, name]);
      assert.deepEqual(names, expected);
      // The accessibility tree has the names too, not only the attribute.
      const tree = await page.accessibility.snapshot({ interestingOnly: true });
      const flat = [];
      (function walk(node) {
        if (node.role === "button") flat.push(node.name);
        (node.children || []).forEach(walk);
      })(tree);
      assert.ok(flat.includes("スロット 2 を削除"), "the tree has スロット 2 を削除");
    });

    // Headless Chromium has no pointing device (hover: none); a phone's touch screen is pointer: coarse.
    await check("the keyboard hint shows only where a keyboard is likely", async () => {
      const hint = () =>
        page.$eval("#open .key-hint", (s) => [
          getComputedStyle(s).display !== "none",
          matchMedia("(hover: hover) and (pointer: fine)").matches,
        ]);
      const client = await page.createCDPSession();
      try {
        for (const touch of [false, true]) {
          await client.send("Emulation.setTouchEmulationEnabled", { enabled: touch, maxTouchPoints: 1 });
          const [shown, keyboardLikely] = await hint();
          assert.equal(shown, keyboardLikely, "touch " + touch);
          if (touch) assert.equal(shown, false, "no hint on a touch screen");
        }
      } finally {
        await client.send("Emulation.setTouchEmulationEnabled", { enabled: false });
        await client.detach();
      }
      // Where a mouse is (which no headless browser has), the rule shows it.
      // The page's style is inside index.html: its rules are read as the browser parsed them.
      const css = await page.evaluate(() =>
        [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules].map((rule) => rule.cssText)).join("\n")
      );
      assert.match(css, /@media \(hover: hover\) and \(pointer: fine\)\s*\{\s*\.key-hint\s*\{\s*display: inline;\s*\}\s*\}/);
    });

    await check("export downloads the slot byte for byte, named as export --all names it", async () => {
      const file = await nextDownload(() => clickRow(2, "export"));
      assert.equal(file.name, "slot2-q01002-砂漠の夜明け.que");
      assert.ok(file.bytes.equals(slotOf(original, 2)), "the download is slot 2");
      assert.equal(await said(), "スロット 2 を slot2-q01002-砂漠の夜明け.que に書き出しました。");
      assert.equal(await downloadsShown(), false, "an export changes no save");
      assert.equal(await saveState(), "", "nothing unsaved");
      await waitFocus("export 2");
    });

    await check("the download buttons say that they download", async () => {
      const labels = await page.$$eval("#download-save, #download-backup", (bs) => bs.map((b) => b.textContent));
      assert.deepEqual(labels, ["save.bin をダウンロード", "save.bin.bak をダウンロード"]);
    });

    await check("import asks the window's question and writes the quest file into the slot", async () => {
      await chooseQuestFor(4, files.quest);
      const box = await waitDialog("question");
      assert.equal(box.caption, "確認");
      assert.equal(box.text, "クエスト番号：4321\nクエスト名：夜の砂丘・ Crème 사막\n\nこのクエストを書き込みますか？");
      const more = await page.$eval("#question-more", (p) => (p.hidden ? "" : p.textContent));
      assert.equal(more, "スロット 4 に書き込みます。今のスロット 4：クエスト番号 2024「森と丘の採取ツアー」は置き換わります。");
      await answer("question", "yes");
      await page.waitForSelector("#downloads:not([hidden])", { timeout: 5000 });
      assert.deepEqual((await rows())[3], ["4.", "4321", "夜の砂丘・ Crème 사막"]);
      const note = await page.$eval("#unchanged-note", (p) => p.textContent);
      assert.match(note, /端末のセーブデータはまだ変わっていません/);
    });

    await check("after the change: unsaved shown, the slot's 書き込み focused, the download in view, and why not in place", async () => {
      assert.match(await saveState(), /^未保存の変更があります。/);
      await waitFocus("import 4");
      const inView = await page.$eval("#download-save", (b) => {
        const r = b.getBoundingClientRect();
        return r.top >= 0 && r.bottom <= innerHeight;
      });
      assert.ok(inView, "the download button is in view");
      assert.equal(await page.$eval("#in-place-row", (p) => p.hidden), true, "no 上書き保存 without the API");
      const why = await page.$eval("#in-place-why", (p) => (p.hidden ? "" : p.textContent));
      assert.match(why, /上書き保存はできません/);
      assert.doesNotMatch(why, /File System Access API/, "the offer in plain words");
      assert.equal(await page.$eval("#download-save", (b) => b.classList.contains("primary")), true,
        "the download is the primary action where nothing saves in place");
    });

    await check("leaving the page with the change unsaved asks first (the browser's own question)", async () => {
      const before = leaveQuestions.length;
      await page.evaluate(() => setTimeout(() => location.reload(), 0));
      for (let i = 0; i < 100 && leaveQuestions.length === before; i++) await new Promise((r) => setTimeout(r, 50));
      assert.deepEqual(leaveQuestions.slice(before), ["beforeunload"]);
      await new Promise((r) => setTimeout(r, 200));
      assert.deepEqual((await rows())[3], ["4.", "4321", "夜の砂丘・ Crème 사막"], "the page stayed");
    });

    await check("opening another save with the change unsaved asks first; いいえ (N) keeps it", async () => {
      const before = await rows();
      let chooserShown = false;
      const chooser = page.waitForFileChooser({ timeout: 1500 }).then(
        () => (chooserShown = true),
        () => {}
      );
      await page.click("#open");
      const box = await waitDialog("question");
      assert.equal(box.caption, "確認");
      assert.match(box.text, /save\.bin の変更はまだ保存されていません。/);
      assert.equal(await page.evaluate(() => document.activeElement.value), "no", "Enter keeps the change");
      await pressKey("n");
      await page.waitForFunction(() => !document.getElementById("question").open, { timeout: 5000 });
      await chooser;
      assert.equal(chooserShown, false, "no file chooser after No");
      assert.deepEqual(await rows(), before);
      assert.match(await saveState(), /^未保存の変更があります。/);
      await waitFocus("download-save");
    });

    await check("the same quest file into another slot is refused as a duplicate, nothing asked", async () => {
      const before = await rows();
      await chooseQuestFor(5, files.quest);
      const box = await waitDialog("error");
      assert.equal(box.caption, "エラー");
      assert.deepEqual([box.text, box.code], ["スロット 4 とクエスト番号が重複しています。", "ErrorCode 0x02000000"]);
      assert.equal(await page.$eval("#error-other", (b) => (b.hidden ? "" : b.textContent)), "スロット 4 を置き換える");
      await answer("error", "ok");
      assert.equal(await dialogOpen("question"), false);
      assert.deepEqual(await rows(), before);
      await waitFocus("import 5");
    });

    // Written, quest number 0 would make the slot read as empty, and neither 保存 nor 削除 would take it.
    await check("a quest file numbered 0 is refused in a save with no empty slot, nothing asked or offered", async () => {
      const before = await rows();
      assert.ok(before.every((row) => row[1] !== "0"), "every slot holds a quest");
      await chooseQuestFor(3, files.zeroQuest);
      const box = await waitDialog("error");
      assert.equal(box.caption, "エラー");
      assert.deepEqual([box.text, box.code], ["クエスト番号0は空きスロットを表すため、このクエストは書き込めません。", "ErrorCode 0x02000000"]);
      assert.equal(await page.$eval("#error-other", (b) => b.hidden), true, "no slot to replace instead");
      await answer("error", "ok");
      assert.equal(await dialogOpen("question"), false);
      assert.deepEqual(await rows(), before);
    });

    await check("a quest file of the wrong size is refused with 0xD00, nothing asked", async () => {
      const before = await rows();
      await chooseQuestFor(3, files.shortQuest);
      const box = await waitDialog("error");
      assert.equal(box.caption, "ファイルを開けません");
      assert.deepEqual([box.text, box.code], ["ファイルサイズが違います。", "ErrorCode 0x00000D00"]);
      assert.equal(await page.$eval("#error-more", (p) => (p.hidden ? "" : p.textContent)),
        "short.que は 26,639 バイトです。クエストデータは 26,640 バイトです。");
      await answer("error", "ok");
      assert.equal(await dialogOpen("question"), false);
      assert.deepEqual(await rows(), before);
    });

    // Every way of closing the question but はい is No: nothing changes and focus goes back to the button.
    const dismissals = [
      ["Escape", async () => pressKey("Escape")],
      ["Escape twice", async () => {
        await pressKey("Escape");
        await pressKey("Escape");
      }],
      ["the N key", async () => pressKey("n")],
      ["the browser's own close (requestClose: cancel, then close)", () =>
        page.evaluate(() => document.getElementById("question").requestClose())],
      ["close() with no value", () => page.evaluate(() => document.getElementById("question").close())],
      ["close() with the value yes, no button pressed", () =>
        page.evaluate(() => document.getElementById("question").close("yes"))],
      ["いいえ clicked", () => page.click('#question button[value="no"]')],
    ];
    for (const [way, dismiss] of dismissals)
      await check(`clear closed by ${way} is No: nothing changes`, async () => {
        const before = await rows();
        await clickRow(6, "clear");
        const box = await waitDialog("question");
        assert.equal(box.caption, "削除");
        assert.equal(box.text, "古塔の調査を削除しますか？");
        await dismiss();
        await page.waitForFunction(() => !document.getElementById("question").open, { timeout: 5000 });
        await waitFocus("clear 6");
        assert.deepEqual(await rows(), before);
      });

    // A held key repeats its keydown: the repeats are no new press, neither on the question that the first press
    // opened nor on the button that takes the focus after the step.
    await check("clear by keyboard: Enter on the question keeps the slot, Y clears it, held keys are one press", async () => {
      const downloadsBefore = finished.length;
      await page.focus('#slots button[data-slot="6"][data-action="clear"]');
      await page.keyboard.down("Enter");
      const box = await waitDialog("question");
      assert.equal(box.text, "古塔の調査を削除しますか？");
      assert.equal(await page.$eval("#question-more", (p) => p.textContent),
        "スロット 6：クエスト番号 5050「古塔の調査」を削除します。", "the question names the slot");
      assert.equal(await page.evaluate(() => document.activeElement.value), "no", "いいえ is focused");
      await page.keyboard.down("Enter"); // the key's repeats
      await page.keyboard.down("Enter");
      await page.keyboard.up("Enter");
      await new Promise((r) => setTimeout(r, 200));
      assert.equal(await dialogOpen("question"), true, "the repeats of the Enter that opened it are no answer");
      assert.deepEqual((await rows())[5][1], "5050");
      // Enter answers いいえ, and its repeats do not press 削除 again, which has the focus back.
      await page.keyboard.down("Enter");
      await page.waitForFunction(() => !document.getElementById("question").open, { timeout: 5000 });
      await waitFocus("clear 6");
      await page.keyboard.down("Enter");
      await page.keyboard.down("Enter");
      await page.keyboard.up("Enter");
      await new Promise((r) => setTimeout(r, 200));
      assert.equal(await dialogOpen("question"), false, "the repeats asked nothing again");
      assert.deepEqual((await rows())[5], ["6.", "5050", "古塔の調査"], "Enter kept the slot");
      await page.keyboard.press("Enter");
      await waitDialog("question");
      await page.keyboard.down("y");
      await page.waitForFunction(() => !document.getElementById("question").open, { timeout: 5000 });
      await page.waitForFunction(
        () => document.querySelector('#slots tbody tr[data-slot="6"]').cells[1].textContent === "0",
        { timeout: 5000 }
      );
      assert.deepEqual((await rows())[5], ["6.", "0", "空き"]);
      await waitFocus("import 6");
      await page.keyboard.down("y"); // the repeats of the Y that answered
      await page.keyboard.up("y");
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(finished.length, downloadsBefore, "the repeats pressed nothing");
      assert.match(await saveState(), /^未保存の変更があります。/);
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

      assert.equal(await saveState(), "", "downloaded: no longer unsaved");
      assert.match(await said(), /^save\.bin をダウンロードしました。/);
      const backup = await nextDownload(() => page.click("#download-backup"));
      assert.equal(backup.name, "save.bin.bak");
      assert.ok(backup.bytes.equals(original), "the backup is the save as it was chosen");
      assert.match(await said(), /^save\.bin\.bak をダウンロードしました。/);
    });

    await check("a change by the Y key, then another save opened: asked, はい by Y opens it", async () => {
      await page.focus('#slots button[data-slot="1"][data-action="clear"]');
      await page.keyboard.press("Enter");
      await waitDialog("question");
      await pressKey("y");
      await page.waitForFunction(
        () => document.querySelector('#slots tbody tr[data-slot="1"]').cells[1].textContent === "0",
        { timeout: 5000 }
      );
      await waitFocus("import 1");
      assert.match(await saveState(), /^未保存の変更があります。/);
      const [chooser] = await Promise.all([
        page.waitForFileChooser({ timeout: 5000 }),
        (async () => {
          await page.click("#open");
          await waitDialog("question");
          await pressKey("y");
        })(),
      ]);
      await chooser.accept([files.save]);
      await page.waitForFunction(
        () => document.querySelector('#slots tbody tr[data-slot="1"]').cells[1].textContent === "1001",
        { timeout: 5000 }
      );
      assert.equal(await saveState(), "", "the save as on the device, nothing unsaved");
      assert.equal(await downloadsShown(), false);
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

    // From here the save is as on the device (the demo's six quests); every step below is one of the page's own
    // change history, and the downloads are compared with what the command line makes.
    const addedRows = [
      ["1.", "1001", "雪山の試練"],
      ["2.", "4001", "氷河の道"],
      ["3.", "2010", "火山の番人"],
      ["4.", "2024", "森と丘の採取ツアー"],
      ["5.", "4002", "星の祠"],
      ["6.", "5050", "古塔の調査"],
    ];
    async function clearByY(slot) {
      await clickRow(slot, "clear");
      await waitDialog("question");
      await pressKey("y");
      await page.waitForFunction(
        (k) => document.querySelector(`#slots tbody tr[data-slot="${k}"]`).cells[1].textContent === "0",
        { timeout: 5000 }, slot);
    }
    const waitCell = (slot, cell, value) =>
      page.waitForFunction(
        (k, i, v) => document.querySelector(`#slots tbody tr[data-slot="${k}"]`).cells[i].textContent === v,
        { timeout: 5000 }, slot, cell, value);
    const editState = () =>
      page.evaluate(() => [document.getElementById("undo").disabled, document.getElementById("redo").disabled]);
    const questionText = () => page.$eval("#question-text", (p) => p.textContent);
    // クエストを追加's list: each file's name, its quest, what it is, and whether it is checked.
    const packList = () =>
      page.$$eval("#pack-list li", (items) => items.map((li) => [li.querySelector(".pack-file-name").textContent,
        li.querySelector(".pack-quest") ? li.querySelector(".pack-quest").textContent : "",
        li.querySelector(".pack-what").textContent, li.querySelector("input").checked]));

    await check("several quest files through クエストを追加's chooser: one question names each slot, then written", async () => {
      assert.deepEqual(await editState(), [true, true], "nothing to undo after an open");
      await clearByY(2);
      await clearByY(5);
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }), page.click("#add-quests")]);
      assert.equal(chooser.isMultiple(), true, "the chooser takes several files");
      await chooser.accept([files.questA, files.questB]);
      const box = await waitDialog("pack");
      assert.equal(box.caption, "クエストを追加");
      assert.deepEqual(await packList(), [
        ["a.que", "クエスト番号 4001「氷河の道」", "スロット 2 に入ります。", true],
        ["b.que", "クエスト番号 4002「星の祠」", "スロット 5 に入ります。", true],
      ]);
      assert.equal(await page.$eval("#pack-question", (p) => p.textContent), "チェックした 2 個のクエストを、スロット 2・5 に書き込みますか？");
      assert.equal(await page.evaluate(() => document.activeElement.value), "yes", "nothing is lost: はい focused");
      await answer("pack", "yes");
      assert.equal(await dialogOpen("question"), false, "the list was the one question");
      await waitCell(5, 1, "4002");
      assert.deepEqual(await rows(), addedRows);
      assert.match(await saveState(), /^未保存の変更があります。/);
      assert.deepEqual(await editState(), [false, true]);

      const expected = path.join(work, "cli-add", "save.bin");
      fs.mkdirSync(path.dirname(expected));
      fs.copyFileSync(files.save, expected);
      for (const args of [["clear", expected, "2"], ["clear", expected, "5"], ["import", expected, "2", files.questA],
        ["import", expected, "5", files.questB]])
        execFileSync(sorvane, [...args, "--yes"], { stdio: "pipe" });
      const saved = await nextDownload(() => page.click("#download-save"));
      assert.ok(saved.bytes.equals(fs.readFileSync(expected)), "the page's save is the command line's");
    });

    await check("at 360 px after a change the slot and the save action are both in view, the bar at the bottom", async () => {
      await clearByY(3);
      await waitFocus("import 3");
      const view = await page.evaluate(() => {
        const box = (id) => document.querySelector(id).getBoundingClientRect();
        const row = box('#slots tbody tr[data-slot="3"]');
        const bar = box("#save-bar");
        const edit = box("#edit-row");
        const action = box("#download-save");
        return {
          row: [row.top, row.bottom], bar: [bar.top, bar.bottom], action: [action.top, action.bottom], edit: edit.bottom,
          height: innerHeight, fixed: getComputedStyle(document.getElementById("save-bar")).position,
          atBottom: scrollY + innerHeight >= document.documentElement.scrollHeight - 2,
        };
      });
      assert.equal(view.fixed, "fixed");
      assert.ok(view.row[0] >= 0 && view.row[1] <= view.bar[0], "slot 3 in view above the bar: " + JSON.stringify(view));
      assert.ok(view.edit > 0 && view.edit <= view.row[0], "元に戻す in view above it");
      assert.ok(view.action[0] >= 0 && view.action[1] <= view.height, "the save action is in view");
      assert.equal(Math.round(view.bar[1]), view.height, "the bar is at the bottom");
      assert.equal(view.atBottom, false, "no jump to the bottom of the page");
      await shoot("360-light-changed");
    });

    await check("元に戻す and やり直し by keys and buttons step through every change, and the unsaved state follows", async () => {
      const cleared3 = addedRows.map((row) => (row[0] === "3." ? ["3.", "0", "空き"] : row));
      await page.focus("#slots button[data-slot=\"1\"][data-action=\"export\"]");
      await ctrl("z");
      await page.waitForFunction(() => /元に戻しました/.test(document.getElementById("said").textContent),
        { timeout: 5000 });
      assert.deepEqual(await rows(), addedRows, "Ctrl+Z: slot 3 back");
      assert.equal(await said(), "元に戻しました（スロット 3）。");
      assert.equal(await saveState(), "", "as last downloaded: nothing unsaved");
      await ctrl("y");
      await waitCell(3, 1, "0");
      assert.deepEqual(await rows(), cleared3, "Ctrl+Y: slot 3 cleared again");
      assert.match(await saveState(), /^未保存の変更があります。/);
      for (let i = 0; i < 2; i++) await page.click("#undo");
      await waitCell(5, 1, "0");
      assert.deepEqual((await rows()).map((row) => row[1]), ["1001", "0", "2010", "2024", "0", "5050"],
        "元に戻す twice: the clear and the add undone");
      await ctrl("z");
      await ctrl("z");
      await page.waitForFunction(() => document.getElementById("undo").disabled, { timeout: 5000 });
      assert.deepEqual((await rows()).map((row) => [Number(row[1]), row[2]]), DEMO, "back to the save as opened");
      assert.equal(await saveState(), "", "everything undone is no change");
      assert.equal(await downloadsShown(), false, "nothing to offer");
      assert.deepEqual(await editState(), [true, false]);
      await waitFocus("redo");
      await ctrl("z", true);
      await page.click("#redo");
      await waitCell(5, 1, "0");
      assert.equal((await rows())[1][1], "0", "Ctrl+Shift+Z and やり直し: both clears again");
      assert.match(await saveState(), /^未保存の変更があります。/);

      // Not while a question is open: the key is the dialog's.
      await clickRow(6, "clear");
      await waitDialog("question");
      await ctrl("z");
      await new Promise((r) => setTimeout(r, 200));
      assert.equal(await dialogOpen("question"), true);
      assert.equal((await rows())[4][1], "0", "Ctrl+Z in the question undid nothing");
      await pressKey("n");
      await page.waitForFunction(() => !document.getElementById("question").open, { timeout: 5000 });
    });

    await check("a drop of two quest files on the open save: one question, both into the empty slots", async () => {
      await dropFiles([files.questA, files.questB]);
      await waitDialog("pack");
      assert.deepEqual((await packList()).map((row) => row[2]), ["スロット 2 に入ります。", "スロット 5 に入ります。"]);
      await answer("pack", "yes");
      await waitCell(5, 1, "4002");
      assert.deepEqual(await rows(), addedRows);
      assert.deepEqual(await editState(), [false, true], "a new change ends the steps undone before it");
    });

    await check("an add's list names each file the save holds and why, writes nothing unchecked, and offers the slot that holds the number", async () => {
      await clearByY(3);
      await clearByY(4);
      const before = await rows();
      await dropFiles([files.questB, files.questA2]);
      await waitDialog("pack");
      assert.deepEqual(await packList(), [
        ["b.que", "クエスト番号 4002「星の祠」", "このセーブデータのスロット 5 に、同じクエストがあります。", false],
        ["a-again.que", "クエスト番号 4001「氷河の道・改」", "クエスト番号 4001 は、このセーブデータのスロット 2 にあります（中身は違います）。", false],
      ]);
      assert.deepEqual(await page.$$eval("#pack-list input", (bs) => bs.map((b) => b.disabled)), [true, true]);
      assert.equal(await page.$eval("#pack-yes", (b) => b.disabled), true, "nothing to write");
      assert.deepEqual(await page.$$eval("#pack-list button", (bs) => bs.map((b) => b.textContent)), ["スロット 2 を置き換える"]);
      assert.equal(await page.evaluate(() => document.activeElement.id), "pack-no");
      await answer("pack", "no");
      assert.deepEqual(await rows(), before, "nothing written");

      // Taken: that slot gets the file (its own question), then the other files are listed again for the empty slots.
      await dropFiles([files.questA2, files.questC]);
      await waitDialog("pack");
      await page.click("#pack-list button");
      await waitDialog("question");
      assert.match(await page.$eval("#question-more", (p) => p.textContent), /^スロット 2 に書き込みます。/);
      await pressKey("y");
      await waitDialog("pack");
      assert.deepEqual(await packList(), [["c.que", "クエスト番号 4003「月夜の浜」", "スロット 3 に入ります。", true]]);
      await pressKey("y");
      await waitCell(3, 1, "4003");
      assert.deepEqual((await rows()).map((row) => row[2]).slice(1, 4), ["氷河の道・改", "月夜の浜", "空き"]);
      for (let i = 0; i < 4; i++) await ctrl("z");
      await waitCell(2, 2, "氷河の道");
      await waitCell(3, 1, "2010");
      assert.deepEqual(await rows(), addedRows);
    });

    await check("a duplicate import offers スロット N を置き換える, which asks for that slot with いいえ focused", async () => {
      await chooseQuestFor(3, files.questA2);
      await waitDialog("error");
      assert.equal(await page.$eval("#error-other", (b) => (b.hidden ? "" : b.textContent)), "スロット 2 を置き換える");
      await answer("error", "other");
      await waitDialog("question");
      assert.equal(await page.$eval("#question-more", (p) => p.textContent),
        "スロット 2 に書き込みます。今のスロット 2：クエスト番号 4001「氷河の道」は置き換わります。");
      assert.equal(await page.evaluate(() => document.activeElement.value), "no", "a replacement focuses いいえ");
      await pressKey("y");
      await waitCell(2, 2, "氷河の道・改");
      assert.deepEqual((await rows())[2], ["3.", "2010", "火山の番人"], "slot 3 as it was");
      const saved = await nextDownload(() => page.click("#download-save"));
      // After every step above and the steps undone, the save is the one as opened with two slots written.
      const expected = Buffer.from(original);
      questA2.copy(expected, SLOT_AREA + 1 * SLOT_SIZE);
      questB.copy(expected, SLOT_AREA + 4 * SLOT_SIZE);
      assert.ok(saved.bytes.equals(expected), "slots 2 and 5 are the quest files, every other byte as opened");
      await page.setViewport({ width: 1280, height: 800 });
      try {
        await shoot("1280-light-changed");
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
        await clickRow(4, "clear");
        await waitDialog("question");
        await shoot("1280-dark-question");
        await pressKey("n");
      } finally {
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
        await page.setViewport({ width: 360, height: 800 });
      }
    });

    await check("a save opened from its .bak is said to be a backup and downloads under the save's own name", async () => {
      // Everything downloaded: another save opens without a question.
      await page.evaluate(() => delete document.body.dataset.openMs);
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }), page.click("#open")]);
      await chooser.accept([files.backup]);
      await page.waitForSelector("body[data-open-ms]", { timeout: 10000 });
      assert.equal(await page.$eval("#save-name", (c) => c.textContent),
        "save.bin.bak （バックアップ。保存すると save.bin に戻します）");
      await clearByY(1);
      const labels = await page.$$eval("#download-save, #download-backup", (bs) => bs.map((b) => b.textContent));
      assert.deepEqual(labels, ["save.bin をダウンロード", "save.bin.bak をダウンロード"]);
      // What to replace is save.bin, not the backup that was opened.
      assert.match(await page.$eval("#unchanged-note", (p) => p.textContent), /ダウンロードした save\.bin を、元の save\.bin と置き換える/);
      const saved = await nextDownload(() => page.click("#download-save"));
      assert.equal(saved.name, "save.bin");
      assert.equal(await said(), "save.bin をダウンロードしました。元の save.bin と置き換えると、変更が反映されます。");
      const kept = await nextDownload(() => page.click("#download-backup"));
      assert.equal(kept.name, "save.bin.bak");
      assert.ok(kept.bytes.equals(original), "the backup as it was opened");
    });

    // Opened from its .bak, the save is there to be restored as it is: no throwaway change first, nor after one
    // is undone. Nothing is unsaved until it changes.
    await check("a save opened from its .bak is offered for download at once, and still after a change undone", async () => {
      const backup = Buffer.from(original);
      backup[0x20] ^= 0x5a; // not the bytes of the save it is the backup of
      fs.writeFileSync(files.backup, backup);
      try {
        await openSave(files.backup);
        const offered = () =>
          page.evaluate(() => [!document.getElementById("save-bar").hidden, !document.getElementById("downloads").hidden,
            document.getElementById("save-bar").contains(document.getElementById("download-save"))]);
        assert.deepEqual(await offered(), [true, true, true], "the bar and the downloads at once, its download first");
        assert.equal(await saveState(), "", "nothing unsaved");
        await ctrl("s");
        await waitFocus("download-save");
        await clearByY(2);
        assert.match(await saveState(), /^未保存の変更があります。/);
        await ctrl("z");
        await page.waitForFunction(() => document.querySelector('#slots tbody tr[data-slot="2"]').cells[1].textContent !== "0",
          { timeout: 5000 });
        assert.deepEqual(await offered(), [true, true, true], "still offered once the change is undone");
        assert.equal(await saveState(), "", "nothing unsaved once undone");
        const saved = await nextDownload(() => page.click("#download-save"));
        assert.equal(saved.name, "save.bin");
        assert.ok(saved.bytes.equals(backup), "the backup's bytes, under the save's name");
      } finally {
        fs.writeFileSync(files.backup, original);
      }
    });

    // The bar is fixed, so the page's own width does not show a button that runs past the screen's edge.
    for (const file of [files.named, files.long])
      await check(`at 360 px the download buttons of ${path.basename(file)} stay on the screen, their words whole`, async () => {
        await openSave(file);
        // The first change shows the bar: the changed slot, the last, is brought into view above it at once.
        await clearByY(6);
        const slot = await page.evaluate(() => [
          document.querySelector('#slots tbody tr[data-slot="6"]').getBoundingClientRect().bottom,
          document.getElementById("save-bar").getBoundingClientRect().top,
        ]);
        assert.ok(slot[0] <= slot[1], `slot 6 above the bar: ${slot}`);
        const buttons = await page.$$eval("#download-save, #download-backup", (bs) =>
          bs.map((b) => {
            b.scrollIntoView({ block: "nearest" });
            const box = b.getBoundingClientRect();
            const words = document.createRange();
            const text = b.firstChild;
            words.setStart(text, text.data.indexOf("をダウンロード"));
            words.setEnd(text, text.data.length);
            const lines = new Set([...words.getClientRects()].map((r) => Math.round(r.top)));
            return { id: b.id, left: box.left, right: box.right, width: innerWidth, lines: lines.size };
          })
        );
        for (const b of buttons) {
          assert.ok(b.left >= 0 && b.right <= b.width, `${b.id} on the screen: ${JSON.stringify(b)}`);
          assert.equal(b.lines, 1, `${b.id}: をダウンロード on one line`);
        }
        // Downloaded, the bar holds its confirmation too; at the page's end nothing stays under it.
        await nextDownload(() => page.click("#download-save"));
        // The bar's new height is taken in the next frame (its ResizeObserver), as a player's scroll would see it.
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
        const end = await page.evaluate(() => [
          document.getElementById("download-backup").getBoundingClientRect().bottom,
          document.getElementById("save-bar").getBoundingClientRect().top,
        ]);
        assert.ok(end[0] <= end[1], `the last download above the bar: ${end}`);
        if (file === files.long) await shoot("360-light-long-name");
      });

        await check("served by a local web server it works too, and asks the server for nothing but its own files", async () => {
      const served = [];
      const server = await servePage(pageDir, served);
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
      // The page and its module, and what its worker keeps offline (fetched while the page runs, or not yet).
      const own = fs.readdirSync(pageDir, { recursive: true }).map((name) => "/" + name.split(path.sep).join("/"));
      assert.deepEqual(served.filter((url) => !own.includes(url)), []);
      for (const url of ["/index.html", "/sorvane-core.js"]) assert.ok(served.includes(url), url);
    });

    // Saving in place, served (the origin-private file system needs an origin; from a folder it throws
    // SecurityError): its real FileSystemFileHandles stand in for the files the player would pick.
    {
      const served = [];
      const server = await servePage(pageDir, served, files.save);
      const sp = await browser.newPage();
      const spDialogs = [];
      sp.on("dialog", (dialog) => {
        spDialogs.push(dialog.type());
        dialog.dismiss().catch(() => {});
      });
      sp.on("pageerror", (error) => pageErrors.push(String(error)));
      const readOpfs = (name) =>
        sp
          .evaluate(async (n) => {
            try {
              const file = await (await testFiles.root.getFileHandle(n)).getFile();
              const bytes = new Uint8Array(await file.arrayBuffer());
              let binary = "";
              for (let i = 0; i < bytes.length; i += 0x8000)
                binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
              return btoa(binary);
            } catch (error) {
              return null;
            }
          }, name)
          .then((b64) => (b64 === null ? null : Buffer.from(b64, "base64")));
      const writeOpfs = (name, bytes) =>
        sp.evaluate(
          async (n, b64) => {
            const handle = await testFiles.root.getFileHandle(n, { create: true });
            const stream = await handle.createWritable();
            await stream.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
            await stream.close();
          },
          name,
          bytes.toString("base64")
        );
      const spState = () => sp.$eval("#save-state", (p) => (p.hidden ? "" : p.textContent));
      const spFocused = () => sp.evaluate(() => document.activeElement.id);
      const spRow = (slot) =>
        sp.$eval(`#slots tbody tr[data-slot="${slot}"]`, (tr) => [...tr.cells].slice(1, 3).map((c) => c.textContent));
      async function spWaitDialog(id) {
        await sp.waitForFunction((d) => document.getElementById(d).open, { timeout: 5000 }, id);
        return sp.$eval("#" + id, (d) => d.querySelector("h2").textContent + "\n" + d.querySelector("p").textContent +
          "\n" + [...d.querySelectorAll("p:not([hidden])")].slice(1).map((p) => p.textContent).join("\n"));
      }
      async function spAnswer(id, value) {
        await sp.click(`#${id} button[value="${value}"]`);
        await sp.waitForFunction((d) => !document.getElementById(d).open, { timeout: 5000 }, id);
      }
      async function spClear(slot) {
        await clickRow(slot, "clear", sp);
        await spWaitDialog("question");
        await spAnswer("question", "yes");
        await sp.waitForFunction((k) => document.querySelector(`#slots tbody tr[data-slot="${k}"]`).cells[1].textContent === "0",
          { timeout: 5000 }, slot);
      }
      const cleared = (save, slot) => {
        const bytes = Buffer.from(save);
        bytes.fill(0, SLOT_AREA + (slot - 1) * SLOT_SIZE, SLOT_AREA + slot * SLOT_SIZE - 1);
        return bytes;
      };
      try {
        await sp.goto(`http://127.0.0.1:${server.address().port}/index.html`);
        await sp.waitForSelector("body[data-ready]", { timeout: 20000 });
        await putPrivateSave(sp, original);
        await sp.evaluate(async () => {
          const root = await navigator.storage.getDirectory();
          const save = await root.getFileHandle("save.bin");
          // A write that puts part of the bytes into the swap file and then fails, as a full disk does.
          const real = FileSystemFileHandle.prototype.createWritable;
          const failing = (handle) => {
            handle.createWritable = async function (options) {
              const inner = await real.call(this, options);
              return {
                write: async (data) => {
                  await inner.write(data.slice(0, 4096));
                  throw new DOMException("no room left on the device", "QuotaExceededError");
                },
                close: () => inner.close(),
                abort: () => inner.abort(),
              };
            };
          };
          // As Chromium: a picker and the question on write permission come only within a press (its user
          // activation, a few seconds long), and a picker uses the press up. The question is answered once the
          // press has lapsed, as a player who reads it does.
          let used = false;
          for (const type of ["pointerdown", "keydown"]) window.addEventListener(type, () => (used = false), true);
          const active = () => navigator.userActivation.isActive && !used;
          const asking = (handle) => {
            let state = "prompt";
            handle.queryPermission = async () => state;
            handle.requestPermission = async () => {
              if (!active())
                throw new DOMException("Failed to execute 'requestPermission' on 'FileSystemHandle': " +
                  "User activation is required to request permissions.", "SecurityError");
              testFiles.questions++;
              for (let i = 0; i < 100 && navigator.userActivation.isActive; i++) await new Promise((r) => setTimeout(r, 100));
              state = "granted";
              return state;
            };
            return handle;
          };
          window.testFiles = { root, save, suggested: [], fail: "", backupIsSave: false, failing, asking, questions: 0 };
          window.showOpenFilePicker = async () => [save];
          window.showSaveFilePicker = async (options) => {
            if (!active())
              throw new DOMException("Failed to execute 'showSaveFilePicker' on 'Window': " +
                "Must be handling a user gesture to show a file picker.", "SecurityError");
            used = true;
            testFiles.suggested.push(options.suggestedName);
            if (testFiles.fail === "abort") {
              await new Promise((r) => setTimeout(r, 200));
              throw new DOMException("The user aborted a request.", "AbortError");
            }
            if (testFiles.backupIsSave) return save;
            const backup = await (testFiles.pickInto || root).getFileHandle(options.suggestedName, { create: true });
            if (testFiles.fail === "backup") failing(backup);
            return backup;
          };
          window.showDirectoryPicker = async () => root;
        });

        const saved = Buffer.from(original);
        quest.copy(saved, SLOT_AREA + 3 * SLOT_SIZE);
        await check("served with its demo folder: the demo link opens the demo save", async () => {
          assert.equal(await sp.$eval("#demo-row", (p) => p.hidden), false);
          await sp.evaluate(() => delete document.body.dataset.openMs);
          await sp.click("#demo");
          await sp.waitForSelector("body[data-open-ms]", { timeout: 10000 });
          assert.equal(await sp.$eval("#save-name", (c) => c.textContent), "demo-save.bin");
          assert.deepEqual(await spRow(1), ["1001", "雪山の試練"]);
          assert.equal(await sp.$eval("#downloads", (s) => s.hidden), true, "nothing changed");
          // Changed, the demo is no file of the device's: nothing to open again or to replace.
          await spClear(2);
          const why = await sp.$eval("#in-place-why", (p) => (p.hidden ? "" : p.textContent));
          assert.match(why, /デモのセーブデータ/);
          assert.doesNotMatch(why, /次からは/);
          assert.equal(await sp.$eval("#unchanged-note", (p) => p.hidden), true, "no file of the device to replace");
          await sp.click("#download-save");
          assert.equal(await sp.$eval("#said", (s) => s.textContent.trim()), "demo-save.bin をダウンロードしました。");
          await sp.click("#undo");
          await sp.waitForFunction(() => document.getElementById("downloads").hidden, { timeout: 5000 });
        });

        await check("served: opened through the picker's handle, 上書き保存 (Ctrl+S) writes the save in place, the old as .bak", async () => {
          await sp.click("#open");
          await sp.waitForSelector("body[data-open-ms]", { timeout: 10000 });
          assert.deepEqual(await spRow(1), ["1001", "雪山の試練"]);
          const [chooser] = await Promise.all([
            sp.waitForFileChooser({ timeout: 5000 }),
            clickRow(4, "import", sp),
          ]);
          await chooser.accept([files.quest]);
          await spWaitDialog("question");
          await spAnswer("question", "yes");
          await sp.waitForSelector("#downloads:not([hidden])", { timeout: 5000 });
          await sp.waitForFunction(() => document.activeElement.dataset.action === "import", { timeout: 3000 }).catch(() => {});
          assert.equal(await sp.evaluate(() => document.activeElement.getAttribute("aria-label")), "スロット 4 に書き込み",
            "the slot's 書き込み keeps the focus");
          assert.equal(await sp.$eval("#in-place-why", (p) => p.hidden), true);
          assert.match(await spState(), /^未保存の変更があります。/);
          assert.equal(await sp.$eval("#save-in-place", (b) => b.classList.contains("primary")), true);
          assert.equal(await sp.$eval("#unchanged-note", (p) => p.hidden), true,
            "no sentence that tells to download and replace where the page saves in place");
          assert.ok((await readOpfs("save.bin")).equals(original), "nothing written before 上書き保存");

          await sp.keyboard.down("Control");
          await sp.keyboard.press("s");
          await sp.keyboard.up("Control");
          await sp.waitForFunction(() => /上書き保存しました/.test(document.getElementById("save-state").textContent),
            { timeout: 5000 });
          assert.deepEqual(await sp.evaluate(() => testFiles.suggested), ["save.bin.bak"]);
          assert.ok((await readOpfs("save.bin")).equals(saved), "the file holds the new save");
          assert.ok((await readOpfs("save.bin.bak")).equals(original), "the .bak holds the save as it was");
          assert.equal(await sp.$eval("#downloads", (s) => s.hidden), true, "nothing left to offer");
          assert.equal(await spFocused(), "save-state", "focus on what was done");
          assert.equal(await sp.$eval("#save-state", (p) => p.classList.contains("unsaved")), false);
        });

        // A save's file opened through the picker may be read, not yet written: the first 上書き保存 asks for both
        // the write and the backup's place, within that one press.
        for (const [opened, bakName, done] of [
          ["save.bin", "save.bin.bak", /上書き保存しました/],
          ["save.bin.bak", "save.bin", /に戻しました/],
        ])
          await check(`served: the first 上書き保存 of ${opened}, newly opened, works in one press`, async () => {
            const bytes = cleared(original, 6);
            await sp.evaluate(async (name, b64) => {
              const folder = await testFiles.root.getDirectoryHandle("first-" + name, { create: true });
              const handle = await folder.getFileHandle(name, { create: true });
              const stream = await handle.createWritable();
              await stream.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
              await stream.close();
              testFiles.first = folder;
              window.showOpenFilePicker = async () => [testFiles.asking(handle)];
              testFiles.pickInto = folder;
              testFiles.questions = 0;
            }, opened, bytes.toString("base64"));
            try {
              await sp.evaluate(() => delete document.body.dataset.openMs);
              await sp.click("#open");
              await sp.waitForSelector("body[data-open-ms]", { timeout: 10000 });
              if (opened === "save.bin") await spClear(5);
              const asked = (await sp.evaluate(() => testFiles.suggested)).length;
              await sp.click("#save-in-place");
              await sp.waitForFunction((re) => new RegExp(re).test(document.getElementById("save-state").textContent) ||
                document.getElementById("error").open, { timeout: 20000 }, done.source);
              assert.equal(await sp.$eval("#error", (d) => (d.open ? d.textContent : "")), "", "no box");
              assert.match(await spState(), done);
              assert.equal(await sp.evaluate(() => testFiles.questions), 1, "the write asked for once");
              assert.deepEqual((await sp.evaluate(() => testFiles.suggested)).slice(asked), [bakName], "one picker");
              const read = (n) => sp.evaluate(async (n) => {
                const file = await (await testFiles.first.getFileHandle(n)).getFile();
                return [...new Uint8Array(await file.arrayBuffer())];
              }, n).then((b) => Buffer.from(b));
              if (opened === "save.bin") {
                assert.ok((await read("save.bin")).equals(cleared(bytes, 5)), "the save holds the change");
                assert.ok((await read("save.bin.bak")).equals(bytes), "the .bak holds the save as it was");
              } else {
                assert.ok((await read("save.bin")).equals(bytes), "save.bin holds the backup, unchanged");
              }
            } finally {
              await sp.evaluate(() => {
                delete testFiles.pickInto;
                window.showOpenFilePicker = async () => [testFiles.save];
                delete document.body.dataset.openMs;
              });
              // The checks below go on with the save of the origin's folder, whatever box a failure left.
              if (await sp.$eval("#error", (d) => d.open)) await spAnswer("error", "ok");
              await sp.click("#open");
              await sp.waitForFunction(() => document.body.dataset.openMs || document.getElementById("question").open,
                { timeout: 10000 });
              if (await sp.$eval("#question", (d) => d.open)) await spAnswer("question", "yes");
              await sp.waitForSelector("body[data-open-ms]", { timeout: 10000 });
            }
          });

        await check("served: a second press of 上書き保存 or Ctrl+S while one runs is the same press", async () => {
          await spClear(4);
          const before = await readOpfs("save.bin");
          const asked = (await sp.evaluate(() => testFiles.suggested)).length;
          await sp.evaluate(() => (testFiles.fail = "abort"));
          try {
            await sp.click("#save-in-place");
            await sp.click("#save-in-place");
            await sp.keyboard.down("Control");
            await sp.keyboard.press("s");
            await sp.keyboard.up("Control");
            await sp.waitForFunction(() => /選ばれなかった/.test(document.getElementById("save-state").textContent),
              { timeout: 5000 });
            await new Promise((r) => setTimeout(r, 800));
          } finally {
            await sp.evaluate(() => (testFiles.fail = ""));
          }
          assert.equal((await sp.evaluate(() => testFiles.suggested)).length, asked + 1, "the backup's dialog once");
          assert.equal(await sp.evaluate(() => !!document.querySelector("dialog[open]")), false, "no box after it");
          assert.ok((await readOpfs("save.bin")).equals(before), "the save is as it was");
          assert.match(await spState(), /^未保存の変更があります。/);
          assert.equal(await spFocused(), "save-in-place");
        });

        // Each row: what goes wrong, the slot changed first, what the .bak holds afterwards, a part of the message.
        const refusals = [
          ["the backup's write fails", "backup", 2, "as it was", /バックアップ \(save\.bin\.bak\) を書けなかった/],
          ["the save's write fails", "save", 3, "the save as it was", /書き込みに失敗しました/],
          ["the backup chosen is the save itself", "backupIsSave", 5, "as it was", /save\.bin そのもの/],
          ["the save changed on the device since it was read", "changed", 6, "as it was", /ErrorCode 0x03000000/],
        ];
        for (const [what, how, slot, bakAfter, message] of refusals)
          await check(`served: when ${what}, the save and the .bak stay as they were and the downloads stay`, async () => {
            await spClear(slot);
            let before = await readOpfs("save.bin");
            if (how === "changed") {
              before = Buffer.from(before);
              before[0x10] ^= 0xff;
              await writeOpfs("save.bin", before);
            }
            const bakBefore = await readOpfs("save.bin.bak");
            await sp.evaluate((h) => {
              testFiles.fail = h;
              testFiles.backupIsSave = h === "backupIsSave";
              if (h === "save") testFiles.failing(testFiles.save);
            }, how);
            try {
              await sp.click("#save-in-place");
              const box = await spWaitDialog("error");
              assert.match(box, message);
              assert.match(box, /save\.bin/);
              await spAnswer("error", "ok");
            } finally {
              await sp.evaluate(() => {
                testFiles.fail = "";
                testFiles.backupIsSave = false;
                delete testFiles.save.createWritable;
              });
            }
            assert.ok((await readOpfs("save.bin")).equals(before), "the save is as it was");
            const bak = await readOpfs("save.bin.bak");
            assert.ok(bak.equals(bakAfter === "as it was" ? bakBefore : before), "the .bak: " + bakAfter);
            assert.equal(await sp.$eval("#downloads", (s) => s.hidden), false, "the download offer stays");
            assert.match(await spState(), /^未保存の変更があります。/);
            assert.equal(await spFocused(), "save-in-place");
          });

        // A program that opens the new file at once (a virus scanner) can keep it from being read back: the write
        // was closed, so the page must not say that the file is as it was.
        await check("served: a save written but not readable afterwards is not called unchanged", async () => {
          // Opened again as the device has it (the change above is unsaved, so asked first).
          await sp.evaluate(() => delete document.body.dataset.openMs);
          await sp.click("#open");
          await spWaitDialog("question");
          await sp.keyboard.press("y");
          await sp.waitForSelector("body[data-open-ms]", { timeout: 10000 });
          await spClear(3);
          await sp.evaluate(() => {
            const real = FileSystemFileHandle.prototype.createWritable;
            const getFile = FileSystemFileHandle.prototype.getFile;
            testFiles.save.createWritable = async function (options) {
              const inner = await real.call(this, options);
              return {
                write: (data) => inner.write(data),
                close: async () => {
                  await inner.close();
                  testFiles.save.getFile = () => Promise.reject(new DOMException("locked", "NotReadableError"));
                },
                abort: () => inner.abort(),
              };
            };
            testFiles.restore = () => {
              delete testFiles.save.createWritable;
              testFiles.save.getFile = getFile;
              delete testFiles.save.getFile;
            };
          });
          let box;
          try {
            await sp.click("#save-in-place");
            box = await spWaitDialog("error");
            await spAnswer("error", "ok");
          } finally {
            await sp.evaluate(() => testFiles.restore());
          }
          assert.match(box, /save\.bin に上書き保存できませんでした/);
          assert.doesNotMatch(box, /save\.bin は元のままです/);
          assert.match(box, /元のセーブデータは save\.bin\.bak にあります/, "only the .bak holds it now");
          assert.match(box, /\(書いた save\.bin を読み返せません\)/, "why, in the page's own words");
          assert.equal(await sp.$eval("#unchanged-note", (p) => p.hidden), true, "no 端末のセーブデータはまだ変わっていません");
          assert.equal(await sp.$eval("#downloads", (s) => s.hidden), false, "the download offer stays");
          assert.match(await spState(), /^未保存の変更があります。/);
        });

        await check("served: with the save's folder granted, the .bak goes beside it without a question", async () => {
          // Opening again asks first: the change above is unsaved.
          await sp.evaluate(() => delete document.body.dataset.openMs);
          await sp.click("#open");
          await spWaitDialog("question");
          await sp.keyboard.press("y");
          await sp.waitForSelector("body[data-open-ms]", { timeout: 10000 });
          const onDevice = await readOpfs("save.bin");
          await spClear(1);
          await sp.click("#backup-folder");
          await sp.waitForFunction(() => document.getElementById("backup-folder").hidden, { timeout: 5000 });
          assert.match(await sp.$eval("#in-place-note", (p) => p.textContent), /同じフォルダに save\.bin\.bak/);
          const asked = (await sp.evaluate(() => testFiles.suggested)).length;
          await sp.click("#save-in-place");
          await sp.waitForFunction(() => /上書き保存しました/.test(document.getElementById("save-state").textContent),
            { timeout: 5000 });
          assert.equal((await sp.evaluate(() => testFiles.suggested)).length, asked, "no save dialog");
          assert.ok((await readOpfs("save.bin")).equals(cleared(onDevice, 1)), "the file holds the new save");
          assert.ok((await readOpfs("save.bin.bak")).equals(onDevice), "the .bak holds the save as it was");
        });

        await check("served: a long save name wraps at 360 px in the notes before and after 上書き保存", async () => {
          const long = "ULJM05500_MonsterHunterPortable2ndSaveDataFromMyOldPhone.bin";
          await writeOpfs(long, original);
          await sp.evaluate(async (n) => {
            const handle = await testFiles.root.getFileHandle(n);
            window.showOpenFilePicker = async () => [handle];
          }, long);
          await sp.evaluate(() => delete document.body.dataset.openMs);
          await sp.click("#open");
          await sp.waitForSelector("body[data-open-ms]", { timeout: 10000 });
          await spClear(2);
          const width = () => sp.evaluate(() => document.documentElement.scrollWidth);
          assert.match(await sp.$eval("#in-place-note", (p) => (p.hidden ? "" : p.textContent)), /MonsterHunter/);
          assert.ok((await width()) <= 360, "with the change, the page is " + (await width()) + " px wide");
          await sp.click("#save-in-place");
          await sp.waitForFunction(() => /上書き保存しました/.test(document.getElementById("save-state").textContent),
            { timeout: 5000 });
          assert.ok((await readOpfs(long)).equals(cleared(original, 2)), "the file holds the new save");
          assert.ok((await width()) <= 360, "once saved, the page is " + (await width()) + " px wide");
        });

        // The original save as save.bin.bak in a folder of its own on the device, which the next open picks:
        // testFiles[name] is the folder, testFiles[name + "Bak"] the file.
        const offerBakIn = (name) =>
          sp.evaluate(async (name, b64) => {
            const folder = await testFiles.root.getDirectoryHandle(name, { create: true });
            const handle = await folder.getFileHandle("save.bin.bak", { create: true });
            const stream = await handle.createWritable();
            await stream.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
            await stream.close();
            testFiles[name] = folder;
            testFiles[name + "Bak"] = handle;
            window.showOpenFilePicker = async () => [handle];
          }, name, original.toString("base64"));

        await check("served: 上書き保存 of a save opened from its .bak restores it under the save's own name", async () => {
          // The backup in a folder of its own, so that the page asks where the save is, suggesting its name.
          const prior = await readOpfs("save.bin");
          await offerBakIn("other");
          await sp.evaluate(() => delete document.body.dataset.openMs);
          await sp.click("#open");
          await sp.waitForSelector("body[data-open-ms]", { timeout: 10000 });
          assert.match(await sp.$eval("#save-name", (c) => c.textContent), /^save\.bin\.bak （バックアップ。/);
          await spClear(3);
          assert.match(await sp.$eval("#in-place-note", (p) => p.textContent), /save\.bin\.bak の内容を save\.bin に書き/);
          const asked = (await sp.evaluate(() => testFiles.suggested)).length;
          await sp.click("#save-in-place");
          await sp.waitForFunction(() => /に戻しました/.test(document.getElementById("save-state").textContent),
            { timeout: 5000 });
          const suggested = (await sp.evaluate(() => testFiles.suggested)).slice(asked);
          assert.deepEqual(suggested, ["save.bin"], "not save.bin.bak.bak");
          assert.ok((await readOpfs("save.bin")).equals(cleared(original, 3)), "save.bin holds the restored save");
          const bak = await sp.evaluate(async () => {
            const file = await (await testFiles.other.getFileHandle("save.bin.bak")).getFile();
            return [...new Uint8Array(await file.arrayBuffer())];
          });
          assert.ok(Buffer.from(bak).equals(prior), "the .bak holds save.bin as it was, to go back again");
          assert.equal(await spState(), "save.bin.bak を save.bin に戻しました。前の save.bin は save.bin.bak にあります。");
          assert.equal(await sp.$eval("#save-name", (c) => c.textContent), "save.bin", "the page goes on with it");
        });

        // With the save's folder granted, a file that 上書き保存 makes there (save.bin for a save opened from its
        // .bak, the .bak itself) is made only once every check passed, and goes again when its write fails.
        await check("served: a failed 上書き保存 leaves no new save.bin or .bak in the granted folder", async () => {
          await offerBakIn("lone");
          await sp.evaluate(() => {
            window.showDirectoryPicker = async () => testFiles.lone;
            // Every write of a file of this name puts part of its bytes into the swap file and fails.
            const real = FileSystemFileHandle.prototype.createWritable;
            testFiles.failNamed = "";
            FileSystemFileHandle.prototype.createWritable = async function (options) {
              const inner = await real.call(this, options);
              if (this.name !== testFiles.failNamed) return inner;
              return {
                write: async (data) => {
                  await inner.write(data.slice(0, 4096));
                  throw new DOMException("no room left on the device", "QuotaExceededError");
                },
                close: () => inner.close(),
                abort: () => inner.abort(),
              };
            };
            testFiles.unfail = () => (FileSystemFileHandle.prototype.createWritable = real);
          });
          const lone = () =>
            sp.evaluate(async () => {
              const names = [];
              for await (const name of testFiles.lone.keys()) names.push(name);
              return names.sort();
            });
          const readLone = (name) =>
            sp.evaluate(async (n) => {
              const file = await (await testFiles.lone.getFileHandle(n)).getFile();
              return [...new Uint8Array(await file.arrayBuffer())];
            }, name).then((bytes) => Buffer.from(bytes));
          const refused = async (message) => {
            await sp.click("#save-in-place");
            const box = await spWaitDialog("error");
            assert.match(box, message);
            await spAnswer("error", "ok");
            assert.match(await spState(), /^未保存の変更があります。/);
          };
          try {
            await sp.evaluate(() => delete document.body.dataset.openMs);
            await sp.click("#open");
            await sp.waitForSelector("body[data-open-ms]", { timeout: 10000 });
            await spClear(3);
            await sp.click("#backup-folder");
            await sp.waitForFunction(() => document.getElementById("backup-folder").hidden, { timeout: 5000 });

            await sp.evaluate(() => (testFiles.failNamed = "save.bin"));
            await refused(/save\.bin を書けませんでした/);
            assert.deepEqual(await lone(), ["save.bin.bak"], "the save's write failed");
            await sp.evaluate(() => (testFiles.failNamed = ""));

            const changed = Buffer.from(original);
            changed[0x10] ^= 0xff;
            await sp.evaluate(async (b64) => {
              const stream = await testFiles.loneBak.createWritable();
              await stream.write(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
              await stream.close();
            }, changed.toString("base64"));
            await refused(/読み込んだ後に save\.bin\.bak が変更された/);
            assert.deepEqual(await lone(), ["save.bin.bak"], "the .bak changed since it was read");
            assert.ok((await readLone("save.bin.bak")).equals(changed), "the .bak is as the device has it");

            // Opened again as the device has it, the restore makes save.bin.
            await sp.evaluate(() => delete document.body.dataset.openMs);
            await sp.click("#open");
            await spWaitDialog("question");
            await sp.keyboard.press("y");
            await sp.waitForSelector("body[data-open-ms]", { timeout: 10000 });
            await spClear(3);
            await sp.click("#save-in-place");
            await sp.waitForFunction(() => /に戻しました/.test(document.getElementById("save-state").textContent),
              { timeout: 5000 });
            assert.match(await spState(), /save\.bin は新しく作りました/);
            assert.deepEqual(await lone(), ["save.bin", "save.bin.bak"]);
            assert.ok((await readLone("save.bin")).equals(cleared(changed, 3)));

            // The save's own .bak, missing from the granted folder, whose write fails.
            await sp.evaluate(async () => {
              await testFiles.lone.removeEntry("save.bin.bak");
              testFiles.failNamed = "save.bin.bak";
            });
            await spClear(4);
            await refused(/バックアップ \(save\.bin\.bak\) を書けなかった/);
            assert.deepEqual(await lone(), ["save.bin"], "the .bak's write failed");
            assert.ok((await readLone("save.bin")).equals(cleared(changed, 3)), "the save is as it was");
            await sp.evaluate(() => (testFiles.failNamed = ""));
            await sp.click("#save-in-place");
            await sp.waitForFunction(() => /上書き保存しました/.test(document.getElementById("save-state").textContent),
              { timeout: 5000 });
            assert.deepEqual(await lone(), ["save.bin", "save.bin.bak"]);
          } finally {
            await sp.evaluate(() => testFiles.unfail && testFiles.unfail());
          }
        });

        await check("served: with everything saved the tab closes without the browser's question", async () => {
          await sp.close({ runBeforeUnload: true });
          await new Promise((r) => setTimeout(r, 300));
          assert.deepEqual(spDialogs, []);
          assert.equal(sp.isClosed(), true);
        });
      } finally {
        if (!sp.isClosed()) await sp.close();
        await new Promise((resolve) => server.close(resolve));
      }
    }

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
  return checksStatus();
}

runMain(main);
