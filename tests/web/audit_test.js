// The page as a thumb and a screen reader meet it, from its folder in the system's headless Chromium: axe-core with
// every rule it has in each state a player sees (the first screen, a save open, a question, an error box, the add's
// list, 元に戻す available, the notice showing, 履歴, the saves opened recently), light and dark, 360 and 1280 px wide; every control at least 44 x 44
// px and 8 px from its neighbours at both widths, no sideways scroll and no word broken across lines at 360 px; every change said
// in the page's one polite live region, and the focus where the next step is.
//
//   node audit_test.js PAGE_DIR
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

const { SAVE_SIZE, SLOT_SIZE, scriptArguments, launchChromium, saidOn, waitSaidOn, putQuest, demoSave, check, checksStatus, runMain } =
  require("./chromium.js");

const [pageDir] = scriptArguments("audit_test.js", ["PAGE_DIR"]);

let axeSource;
try {
  axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
} catch (error) {
  console.error("axe-core is missing; run `npm ci --prefix tests/web` first");
  process.exit(1);
}

function quest(number, name) {
  const bytes = Buffer.alloc(SLOT_SIZE, 0x11);
  putQuest(bytes, 0, number, name);
  return bytes;
}

const WIDTHS = [360, 1280];
const SCHEMES = ["light", "dark"];

// Every rule axe has, the experimental ones too; nothing left out by tag.
async function axeViolations(page) {
  return page.evaluate(async () => {
    const rules = {};
    for (const rule of window.axe.getRules()) rules[rule.ruleId] = { enabled: true };
    const result = await window.axe.run(document, { rules, resultTypes: ["violations"] });
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}

// The controls a player can reach now (only those of an open dialog while one is open), with their boxes; the
// notice floats over the page, so it is measured apart from the rest.
function controlBoxes(page) {
  return page.evaluate(() => {
    const open = document.querySelector("dialog[open]");
    const scope = open || document;
    const boxes = [];
    for (const e of scope.querySelectorAll("button, a[href], input:not([type=hidden]), select, textarea, summary")) {
      if (e.closest("[hidden], [aria-hidden=true], [inert]") || getComputedStyle(e).visibility === "hidden") continue;
      const r = e.getBoundingClientRect();
      if (r.width === 0 && r.height === 0) continue;
      const name = e.dataset.action ? e.dataset.action + " " + e.dataset.slot : e.id || e.textContent.trim();
      boxes.push({ name, layer: e.closest("#notice") ? "notice" : "page", left: r.left, right: r.right, top: r.top,
        bottom: r.bottom, width: r.width, height: r.height });
    }
    return boxes;
  });
}

function sizeFaults(boxes) {
  const faults = [];
  for (const b of boxes)
    if (b.width < 44 - 0.01 || b.height < 44 - 0.01) faults.push(`${b.name} is ${b.width.toFixed(1)} x ${b.height.toFixed(1)}`);
  for (let i = 0; i < boxes.length; i++)
    for (let k = i + 1; k < boxes.length; k++) {
      const a = boxes[i];
      const b = boxes[k];
      if (a.layer !== b.layer) continue;
      const apart = Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);
      if (apart < 8 - 0.01) faults.push(`${a.name} and ${b.name} are ${apart.toFixed(1)} px apart`);
    }
  return faults;
}

// Words that a line must not break inside, wherever they show.
const WORDS = ["セーブデータ", "クエストデータ", "クエストスロット", "一覧・書き出し", "書き出し", "書き込み", "ダウンロード",
  "バックアップ", "ブラウザ", "ファイル", "クエスト番号", "暗号化", "スロットごと", "上書き保存"];

function brokenWords(page) {
  return page.evaluate((words) => {
    const broken = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const e = node.parentElement;
      if (!e || e.closest("[hidden], script, style, .sr") || !e.getClientRects().length) continue;
      for (const word of words)
        for (let at = node.data.indexOf(word); at >= 0; at = node.data.indexOf(word, at + 1)) {
          const range = document.createRange();
          range.setStart(node, at);
          range.setEnd(node, at + word.length);
          const tops = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
          if (tops.size > 1) broken.push(`${word} in ${e.id || e.tagName}: ${node.data.slice(0, 30)}`);
        }
    }
    return broken;
  }, WORDS);
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "sorvane-audit-"));
  const files = {
    save: path.join(work, "save.bin"),
    encrypted: path.join(work, "encrypted.bin"),
    a: path.join(work, "a.que"),
    b: path.join(work, "b.que"),
    a2: path.join(work, "a2.que"),
    short: path.join(work, "short.que"),
  };
  const save = demoSave();
  // Two empty slots for the add.
  save.fill(0, 0x40000 + 4 * SLOT_SIZE, 0x40000 + 6 * SLOT_SIZE);
  assert.equal(save.length, SAVE_SIZE);
  fs.writeFileSync(files.save, save);
  fs.writeFileSync(files.encrypted, Buffer.alloc(0x71010, 0x5a));
  fs.writeFileSync(files.a, quest(4001, "氷河の道"));
  fs.writeFileSync(files.b, quest(4002, "星の祠"));
  // For the add's list: the quest of a.que with other bytes, and a file cut short.
  fs.writeFileSync(files.a2, Buffer.concat([quest(4001, "氷河の道・改").subarray(0, SLOT_SIZE - 1), Buffer.from([7])]));
  fs.writeFileSync(files.short, quest(4003, "月夜の浜").subarray(0, 100));

  const browser = await launchChromium(work);
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    await page.setOfflineMode(true);
    // axe is a script of the test's own, which the page's policy rightly refuses.
    await page.setBypassCSP(true);
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(String(error)));
    await page.evaluateOnNewDocument(() => {
      for (const name of ["showOpenFilePicker", "showSaveFilePicker", "showDirectoryPicker"]) delete window[name];
    });
    // The downloads go nowhere a person would see them.
    const session = await browser.target().createCDPSession();
    await session.send("Browser.setDownloadBehavior", { behavior: "allowAndName", downloadPath: work });
    await page.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
    await page.waitForSelector("body[data-core]", { timeout: 20000 });
    await page.addScriptTag({ content: axeSource });

    const said = () => saidOn(page);
    const focused = () =>
      page.evaluate(() => {
        const e = document.activeElement;
        return e.dataset.action ? e.dataset.action + " " + e.dataset.slot : e.id || e.tagName;
      });
    const dialogOpen = (id) => page.$eval("#" + id, (d) => d.open);
    const waitSaid = (pattern) => waitSaidOn(page, pattern);
    async function answer(id, value) {
      await page.click(`#${id} button[value="${value}"]`);
      await page.waitForFunction((d) => !document.getElementById(d).open, { timeout: 5000 }, id);
    }
    async function clickRow(slot, action) {
      const selector = `#slots button[data-slot="${slot}"][data-action="${action}"]`;
      await page.$eval(selector, (b) => b.scrollIntoView({ block: "center" }));
      await page.click(selector);
    }
    async function openSave(file) {
      await (await page.$("#save-input")).uploadFile(file);
      await page.waitForFunction(() => !document.getElementById("slots").hidden, { timeout: 10000 });
    }

    // Each state checked as it is, light and dark, at both widths, from the page's top (scrolled, a slot half under
    // the row of 元に戻す that stays at the top is half a target); at 360 px its controls are measured too. The
    // notice takes no press but on its buttons: what it floats over is still pressed.
    async function audit(state, keep) {
      await check(`${state}: no axe violation, light and dark, 360 and 1280 px; 44 x 44 controls 8 px apart; at 360 px words whole`, async () => {
        const faults = [];
        for (const width of WIDTHS)
          for (const scheme of SCHEMES) {
            await page.setViewport({ width, height: 800 });
            await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
            if (keep) await keep();
            await page.evaluate(() => scrollTo(0, 0));
            for (const v of await axeViolations(page)) faults.push(`${width} ${scheme} ${v}`);
          }
        await page.setViewport({ width: 360, height: 800 });
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
        if (keep) await keep();
        assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), true,
          "no sideways scroll at 360 px");
        for (const word of await brokenWords(page)) faults.push("360 broken " + word);
        // Tall enough that nothing is scrolled under the bars.
        for (const width of WIDTHS) {
          await page.setViewport({ width, height: 3000 });
          await page.evaluate(() => scrollTo(0, 0));
          for (const fault of sizeFaults(await controlBoxes(page))) faults.push(`${width} ${fault}`);
        }
        await page.setViewport({ width: 360, height: 800 });
        assert.deepEqual(faults, []);
      });
    }

    await audit("the first screen");

    await check("an open is said and the first slot's 書き出し is focused", async () => {
      await openSave(files.save);
      await waitSaid(/^save\.bin を開きました。$/);
      assert.equal(await focused(), "export 1");
      // One polite live region says the changes; no other one is in the page while nothing else is to be said.
      const regions = await page.$$eval("[role=status], [aria-live], [role=alert], output", (es) =>
        es.filter((e) => !e.closest("[hidden]")).map((e) => e.id));
      assert.deepEqual(regions, ["said"]);
      assert.equal(await page.$eval("#said", (p) => p.getAttribute("aria-live")), "polite");
    });
    // The open's notice is over the page now.
    await audit("a save open, its notice showing", async () => {
      if (await page.$eval("#notice", (n) => n.hidden)) {
        await openSave(files.save);
        await waitSaid(/を開きました/);
      }
    });

    await check("the notice moves nothing, and its × takes it away", async () => {
      const before = await page.$eval("#slots", (t) => t.getBoundingClientRect().top + scrollY);
      assert.equal(await page.$eval("#notice", (n) => getComputedStyle(n).position), "fixed");
      await page.click("#notice-close");
      assert.equal(await page.$eval("#notice", (n) => n.hidden), true);
      assert.equal(await page.$eval("#slots", (t) => t.getBoundingClientRect().top + scrollY), before);
    });

    await check("a 書き出し is said", async () => {
      await clickRow(2, "export");
      await waitSaid(/^スロット 2 を slot2-q01002-砂漠の夜明け\.que に書き出しました。$/);
      assert.equal(await focused(), "export 2");
    });

    await clickRow(3, "clear");
    await page.waitForFunction(() => document.getElementById("question").open, { timeout: 5000 });
    await audit("a question open");
    await check("a 削除 is said, the slot's 書き込み focused (削除 is off)", async () => {
      await answer("question", "yes");
      await waitSaid(/^スロット 3 を削除しました。$/);
      assert.equal(await focused(), "import 3");
    });

    await audit("元に戻す available, a change unsaved");

    await check("移動・入れ替え opens its dialog of the other slots, やめる focused", async () => {
      await clickRow(1, "move");
      await page.waitForFunction(() => document.getElementById("move").open, { timeout: 5000 });
      assert.equal(await page.$$eval("#move-slots button", (bs) => bs.length), 5);
      assert.equal(await page.evaluate(() => document.activeElement.value), "no");
    });
    await audit("移動・入れ替え's dialog");
    await check("やめる closes it, the row's button focused again", async () => {
      await answer("move", "no");
      await page.waitForFunction(() => document.activeElement.dataset.action === "move", { timeout: 3000 }).catch(() => {});
      assert.equal(await focused(), "move 1");
    });

    await check("元に戻す and やり直し are said, the same button focused", async () => {
      await page.click("#undo");
      await waitSaid(/^元に戻しました（スロット 3）。$/);
      assert.equal(await focused(), "redo", "元に戻す is off with nothing left to undo: やり直し");
      await page.click("#redo");
      await waitSaid(/^やり直しました（スロット 3）。$/);
      assert.equal(await focused(), "undo");
    });

    await check("a write is said, the slot's 書き込み focused", async () => {
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }), clickRow(3, "import")]);
      await chooser.accept([files.a]);
      await page.waitForFunction(() => document.getElementById("question").open, { timeout: 5000 });
      await answer("question", "yes");
      await waitSaid(/^スロット 3 に a\.que を書き込みました。$/);
      assert.equal(await focused(), "import 3");
    });

    await check("the add's list asks once", async () => {
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }), page.click("#add-quests")]);
      // Once in the save (a.que is in slot 3), once in another form, once cut short: rows that cannot be checked.
      await chooser.accept([files.b, files.a, files.a2, files.short]);
      await page.waitForFunction(() => document.getElementById("pack").open, { timeout: 5000 });
      assert.equal(await page.$$eval("#pack-list input:disabled", (bs) => bs.length), 3);
      assert.equal(await page.$eval("#pack-list .pack-what", (p) => p.textContent), "スロット 5 に入ります。");
      assert.equal(await page.$eval("#pack-question", (p) => p.textContent), "チェックした 1 個のクエストを、スロット 5 に書き込みますか？");
    });
    await audit("the add's list");
    await check("an add is said", async () => {
      await answer("pack", "yes");
      await waitSaid(/^スロット 5 にクエストを追加しました。ほかの 3 個は追加していません。$/);
      assert.equal(await focused(), "add-quests");
    });

    await check("a download is said, the button keeping the focus", async () => {
      await page.click("#download-save");
      await waitSaid(/^save\.bin をダウンロードしました。元の save\.bin と置き換えると、変更が反映されます。$/);
      assert.equal(await focused(), "download-save");
      await page.click("#download-backup");
      await waitSaid(/^save\.bin\.bak をダウンロードしました。$/);
    });
    await audit("the downloads, the notice showing", async () => {
      if (await page.$eval("#notice", (n) => n.hidden)) await page.click("#download-backup");
    });

    await check("the same sentence twice is said twice", async () => {
      const first = await page.$eval("#said", (p) => p.textContent);
      await page.click("#download-backup");
      await page.waitForFunction((t) => document.getElementById("said").textContent !== t, { timeout: 5000 }, first);
      assert.equal(await said(), "save.bin.bak をダウンロードしました。");
    });

    await check("the quest library opens with its search box focused and closes back to its button", async () => {
      await page.click("#library-open");
      // The quest files added and written so far are in it.
      await page.waitForFunction(() => document.querySelectorAll("#library-list li").length >= 2, { timeout: 5000 });
      assert.equal(await focused(), "library-search");
    });
    await audit("the quest library open, quest files in it, one checked", async () => {
      await page.$eval("#library-list input", (box) => box.checked || box.click());
    });
    await check("the library closed", async () => {
      await page.click("#library-close");
      assert.equal(await page.$eval("#library", (s) => s.hidden), true);
      assert.equal(await focused(), "library-open");
    });

    await check("an error box leads with its sentence, its code after it, smaller", async () => {
      await page.click("#download-save"); // nothing unsaved: no question before the next open
      await (await page.$("#save-input")).uploadFile(files.encrypted);
      await page.waitForFunction(() => document.getElementById("error").open, { timeout: 5000 });
      const box = await page.$eval("#error", (d) => [...d.querySelectorAll("p[id]:not([hidden])")].map((p) => [p.id,
        p.textContent, parseFloat(getComputedStyle(p).fontSize)]));
      assert.deepEqual(box[0].slice(0, 2), ["error-text", "暗号化されたセーブデータには対応していません。"]);
      const code = box[box.length - 1];
      assert.deepEqual(code.slice(0, 2), ["error-code", "ErrorCode 0x00000200"]);
      assert.ok(code[2] < box[0][2], "the code is smaller than the sentence");
    });
    await audit("an error box");
    await check("a closed box gives the focus back to its opener", async () => {
      await answer("error", "ok");
      await page.waitForFunction(() => document.activeElement.id === "open", { timeout: 3000 }).catch(() => {});
      assert.equal(await focused(), "open");
    });

    await check("the keys' letters only where a keyboard is likely", async () => {
      const hints = await page.$$eval("#question .key-hint", (ss) => ss.map((s) => [s.textContent,
        getComputedStyle(s).display === "none", matchMedia("(hover: hover) and (pointer: fine)").matches]));
      assert.deepEqual(hints.map((h) => h[0]), ["(Y)", "(N)"]);
      for (const [, hidden, keyboard] of hints) assert.equal(hidden, !keyboard);
    });

    await check("the accent is the icon's teal", async () => {
      const colours = {};
      for (const scheme of SCHEMES) {
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
        colours[scheme] = await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue("--accent").trim());
      }
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
      const manifest = JSON.parse(fs.readFileSync(path.join(pageDir, "manifest.webmanifest"), "utf8"));
      assert.equal(colours.light.toLowerCase(), manifest.theme_color.toLowerCase());
      // Dark: the same hue, lighter, so that it reads on the dark page.
      const hue = (hex) => {
        const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);
        const max = Math.max(r, g, b);
        const d = max - Math.min(r, g, b);
        const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
        return (h * 60 + 360) % 360;
      };
      assert.ok(Math.abs(hue(colours.dark) - hue(manifest.theme_color)) < 10, `${colours.dark} is a teal`);
    });

    // Served, the first screen has the demo link: a control as big as a button.
    await check("served, the first screen with its demo link: no axe violation, 44 x 44 controls 8 px apart", async () => {
      const types = { ".html": "text/html", ".js": "text/javascript", ".webmanifest": "application/manifest+json",
        ".png": "image/png" };
      const server = http.createServer((request, response) => {
        const name = path.basename(new URL(request.url, "http://x").pathname) || "index.html";
        fs.readFile(path.join(pageDir, name), (error, data) => {
          response.writeHead(error || !types[path.extname(name)] ? 404 : 200,
            { "Content-Type": (types[path.extname(name)] || "text/plain") + "; charset=utf-8" });
          response.end(error ? "" : data);
        });
      });
      await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
      const served = await browser.newPage();
      try {
        await served.setBypassCSP(true);
        await served.goto(`http://127.0.0.1:${server.address().port}/index.html`);
        await served.waitForSelector("body[data-core]", { timeout: 20000 });
        await served.addScriptTag({ content: axeSource });
        assert.equal(await served.$eval("#demo-row", (p) => p.hidden), false, "the demo link shows");
        const faults = [];
        for (const width of WIDTHS)
          for (const scheme of SCHEMES) {
            await served.setViewport({ width, height: 800 });
            await served.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
            for (const v of await axeViolations(served)) faults.push(`${width} ${scheme} ${v}`);
            const boxes = await controlBoxes(served);
            assert.ok(boxes.some((b) => b.name === "demo"), "the demo link is measured");
            for (const fault of sizeFaults(boxes)) faults.push(`${width} ${fault}`);
          }
        assert.deepEqual(faults, []);
      } finally {
        await served.close();
        server.close();
      }
    });

    // The header alone, as the first frame draws it, with the alert it shows when its main script cannot be read.
    await check("from its folder without its main script: the alert, no axe violation, 44 x 44 controls 8 px apart", async () => {
      const alone = await browser.newPage();
      try {
        await alone.setBypassCSP(true);
        await alone.setRequestInterception(true);
        alone.on("request", (request) => (request.url().endsWith("/page.js") ? request.abort() : request.continue()));
        await alone.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
        await alone.waitForFunction(() => !document.getElementById("core-alert").hidden, { timeout: 20000 });
        await alone.addScriptTag({ content: axeSource });
        const faults = [];
        for (const width of WIDTHS)
          for (const scheme of SCHEMES) {
            await alone.setViewport({ width, height: 800 });
            await alone.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
            for (const v of await axeViolations(alone)) faults.push(`${width} ${scheme} ${v}`);
            for (const fault of sizeFaults(await controlBoxes(alone))) faults.push(`${width} ${fault}`);
          }
        assert.deepEqual(faults, []);
        assert.equal(await alone.$eval("#open", (b) => b.disabled), true);
      } finally {
        await alone.close();
      }
    });

    // What the page keeps on the device: 履歴 of the open save, and after a reload the saves opened recently.
    await page.click("#versions-open");
    await page.waitForFunction(() => document.getElementById("versions").open, { timeout: 5000 });
    await audit("履歴 open");
    await check("履歴 closed gives the focus back to its button", async () => {
      await answer("versions", "close");
      assert.equal(await focused(), "versions-open");
    });
    await page.reload();
    await page.waitForSelector("body[data-core]", { timeout: 20000 });
    await page.addScriptTag({ content: axeSource });
    await page.waitForSelector("#recent:not([hidden])", { timeout: 10000 });
    await audit("the first screen with the saves opened recently");

    await check("no error in the page", async () => {
      assert.deepEqual(pageErrors, []);
    });
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  return checksStatus();
}

runMain(main);
