// The page's quest library in the system's headless Chromium, the page opened from its folder: quest files
// brought in (chosen for クエストを追加 or a slot's 書き込み, a slot's 書き出し) kept once each and listed in a new tab
// after a reload, a file that is no quest file left out, the search by number and by name, the slot that holds each
// number, one put into an empty slot and one over a chosen slot (the save's bytes checked), removal, a .zip dropped
// in (its other entries named and left out, a name in code page 932 read as such) and the library's .zip read
// back, everything kept removed from another tab, and a browser that keeps nothing.
//
//   node library_test.js PAGE_DIR
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

const { SAVE_SIZE, SLOT_AREA, SLOT_SIZE, DEMO, scriptArguments, launchChromium, watchDownloads, putQuest, check, checksStatus,
  runMain } = require("./chromium.js");
const fflate = require(path.join(__dirname, "..", "..", "web", "node_modules", "fflate"));

const [pageDir] = scriptArguments("library_test.js", ["PAGE_DIR"]);

// A quest file whose every other byte carries its seed's pattern, so that a stray or lost byte shows.
function questFile(seed, number, name, size = SLOT_SIZE) {
  const bytes = Buffer.alloc(Math.max(size, SLOT_SIZE));
  for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 31 + seed * 7) & 0xff;
  putQuest(bytes, 0, number, name);
  return bytes.subarray(0, size);
}

// A save of the demo's first three quests, its slots 4 to 6 empty.
function saveWithRoom() {
  const bytes = Buffer.alloc(SAVE_SIZE);
  DEMO.slice(0, 3).forEach(([number, name], index) => putQuest(bytes, SLOT_AREA + index * SLOT_SIZE, number, name));
  return bytes;
}
const slotOf = (save, slot) => save.subarray(SLOT_AREA + (slot - 1) * SLOT_SIZE, SLOT_AREA + slot * SLOT_SIZE);

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "sorvane-library-"));
  const downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads);
  const put = (name, bytes) => {
    const file = path.join(work, name);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, bytes);
    return file;
  };
  const saveBytes = saveWithRoom();
  const saveFile = put("save.bin", saveBytes);
  const ice = questFile(1, 7001, "氷海の見回り");
  const dune = questFile(2, 7002, "砂丘の渡り鳥");
  // The save's slot 2 holds this number, with other bytes.
  const desert = questFile(3, DEMO[1][0], "砂漠の夜明け 改");
  const files = {
    ice: put("in/ice.que", ice),
    iceCopy: put("in/ice-copy.que", ice),
    dune: put("in/dune.que", dune),
    desert: put("in/desert.que", desert),
    short: put("in/readme.que", Buffer.from("not a quest file")),
    zero: put("in/zero.que", questFile(4, 0, "")),
  };
  const exported = slotOf(saveBytes, 1);

  const browser = await launchChromium(work);
  const pageErrors = [];
  const url = pathToFileURL(path.join(pageDir, "index.html")).href;
  const { finished, next: nextDownload } = await watchDownloads(browser, downloads);

  async function newPage(before) {
    const page = await browser.newPage();
    page.on("pageerror", (error) => pageErrors.push(String(error)));
    page.on("console", (m) => process.env.SHOW_CONSOLE && console.log("console:", m.text()));
    page.on("dialog", (dialog) => dialog.accept().catch(() => {}));
    if (before) await page.evaluateOnNewDocument(before);
    await page.goto(url);
    await page.waitForSelector("body[data-core]", { timeout: 20000 });
    return page;
  }
  async function press(page, selector) {
    await page.$eval(selector, (e) => e.scrollIntoView({ block: "center" }));
    await page.click(selector);
  }
  // A slot's 書き込み with the file chosen in the browser's chooser.
  async function writeInto(page, slot, file) {
    const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }),
      press(page, `#slots button[data-slot="${slot}"][data-action="import"]`)]);
    await chooser.accept([file]);
  }
  async function openSave(page) {
    await (await page.$("#save-input")).uploadFile(saveFile);
    await page.waitForFunction(() => !document.getElementById("slots").hidden, { timeout: 10000 });
  }
  // The question of a step, or クエストを追加's list (dialog "pack"), answered.
  async function answer(page, value, dialog = "question") {
    await page.waitForFunction((id) => document.getElementById(id).open, { timeout: 5000 }, dialog);
    await page.click(`#${dialog} button[value="${value}"]`);
    await page.waitForFunction((id) => !document.getElementById(id).open, { timeout: 5000 }, dialog);
  }
  async function openLibrary(page) {
    if (await page.$eval("#library", (s) => s.hidden)) await press(page, "#library-open");
    await page.waitForFunction(() => !document.getElementById("library").hidden, { timeout: 5000 });
  }
  // The list as shown: number and name, file name, the slot's mark.
  const listed = (page) =>
    page.$$eval("#library-list li", (items) =>
      items.map((li) => [li.querySelector(".library-quest").textContent, li.querySelector(".library-file").textContent,
        li.querySelector(".library-mark") ? li.querySelector(".library-mark").textContent : ""]));
  async function waitListed(page, count) {
    await page
      .waitForFunction((n) => document.querySelectorAll("#library-list li").length === n, { timeout: 10000 }, count)
      .catch(() => {});
    return listed(page);
  }
  const said = (page) => page.$eval("#said", (p) => p.textContent.trim());
  async function search(page, words) {
    await page.$eval("#library-search", (input, value) => {
      input.value = value;
      input.dispatchEvent(new Event("input", { bubbles: true }));
    }, words);
  }
  async function choose(page, fileNames) {
    await search(page, "");
    await page.$$eval("#library-list li", (items, names) => {
      for (const li of items) {
        const box = li.querySelector("input");
        if (box.checked !== names.includes(li.querySelector(".library-file").textContent)) box.click();
      }
    }, fileNames);
  }
  const slotNames = (page) => page.$$eval("#slots tbody tr td.name", (cells) => cells.map((c) => c.textContent));
  // Files dropped on the page, as the browser hands them over.
  async function drop(page, dropped) {
    await page.evaluate((list) => {
      const transfer = new DataTransfer();
      for (const [name, base64] of list)
        transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
      document.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, dropped.map(([name, bytes]) => [name, Buffer.from(bytes).toString("base64")]));
  }

  const q = (number, name) => `クエスト番号 ${number}「${name}」`;
  const keptFirst = [
    [q(7001, "氷海の見回り"), "ice.que", ""],
    [q(7002, "砂丘の渡り鳥"), "dune.que", ""],
    [q(DEMO[1][0], "砂漠の夜明け 改"), "desert.que", ""],
    [q(DEMO[0][0], DEMO[0][1]), "slot1-q01001-雪山の試練.que", ""],
  ];

  try {
    // The first tab counts the browser's requests to keep the library.
    const first = await newPage(() => {
      window.persistAsked = 0;
      if (navigator.storage)
        navigator.storage.persist = () => {
          window.persistAsked++;
          return Promise.resolve(true);
        };
    });

    await check("the library shows from the first screen, empty, and says what it keeps", async () => {
      await openLibrary(first);
      assert.deepEqual(await listed(first), []);
      assert.match(await first.$eval("#library-state", (p) => p.textContent), /まだクエストデータはありません/);
      assert.equal(await first.$eval("#library-zip-out", (b) => b.disabled), true);
      assert.equal(await first.evaluate(() => document.activeElement.id), "library-search");
    });

    await check("quest files brought in are kept once by their bytes; files that are no quest file are not", async () => {
      // The first one kept, with no save open, asks the browser to keep the page's storage.
      await (await first.$("#library-input")).uploadFile(files.ice);
      await waitListed(first, 1);
      assert.equal(await first.evaluate(() => window.persistAsked), 1, "persistent storage asked for");
      await openSave(first);
      // クエストを追加 with a copy, a wrong size and a number 0 among them: refused by the add, kept all the same.
      await (await first.$("#quests-input")).uploadFile(files.ice, files.iceCopy, files.short, files.zero);
      await answer(first, "no", "pack");
      // A slot's 書き込み, answered いいえ: kept though not written.
      await writeInto(first, 4, files.dune);
      await answer(first, "no");
      await writeInto(first, 4, files.desert);
      await first.waitForFunction(() => document.getElementById("error").open, { timeout: 5000 });
      await first.keyboard.press("Escape");
      // A slot's 書き出し.
      await nextDownload(() => press(first, '#slots button[data-slot="1"][data-action="export"]'));
      const rows = await waitListed(first, 4);
      // Marked with the slot of the open save that holds each number.
      assert.deepEqual(rows, keptFirst.map(([what, file], i) => [what, file, ["", "", "スロット 2", "スロット 1"][i]]));
      assert.equal(await first.evaluate(() => window.persistAsked), 1, "persistent storage asked for once a page");
      assert.deepEqual(await slotNames(first), [DEMO[0][1], DEMO[1][1], DEMO[2][1], "空き", "空き", "空き"]);
    });

    const second = await newPage();
    await check("after a reload, in a new tab, the library lists them all, no slot marked until a save is open", async () => {
      await openLibrary(second);
      assert.deepEqual(await waitListed(second, 4), keptFirst);
      assert.equal(await second.$eval("#library-add", (b) => b.disabled), true, "nothing goes in without a save");
      await openSave(second);
      assert.deepEqual((await listed(second)).map((row) => row[2]), ["", "", "スロット 2", "スロット 1"]);
    });

    await check("one search box: by quest number and by name", async () => {
      const cases = [
        ["7001", ["ice.que"]],
        ["700", ["ice.que", "dune.que"]],
        ["1001", ["slot1-q01001-雪山の試練.que"]],
        ["氷海", ["ice.que"]],
        ["砂", ["dune.que", "desert.que"]],
        ["砂 7002", ["dune.que"]],
        ["SLOT1", ["slot1-q01001-雪山の試練.que"]],
        ["沼地", []],
        ["", ["ice.que", "dune.que", "desert.que", "slot1-q01001-雪山の試練.que"]],
      ];
      for (const [words, expected] of cases) {
        await search(second, words);
        assert.deepEqual((await listed(second)).map((row) => row[1]), expected, words);
      }
      await search(second, "沼地");
      assert.match(await second.$eval("#library-found", (p) => p.textContent), /ありません/);
      await search(second, "");
    });

    let saveNow = null;
    await check("one chosen goes into the first empty slot, another over a chosen slot, after the question", async () => {
      await choose(second, ["ice.que"]);
      await press(second, "#library-add");
      await answer(second, "yes", "pack");
      await second.waitForFunction(() => document.querySelector('#slots tr[data-slot="4"] td.name').textContent !== "空き",
        { timeout: 5000 });
      assert.match(await said(second), /スロット 4/);
      await choose(second, ["dune.que"]);
      await second.select("#library-slot", "2");
      await press(second, "#library-write");
      await answer(second, "yes");
      await second.waitForFunction(() => document.querySelector('#slots tr[data-slot="2"] td.name').textContent === "砂丘の渡り鳥",
        { timeout: 5000 });
      assert.deepEqual(await slotNames(second), [DEMO[0][1], "砂丘の渡り鳥", DEMO[2][1], "氷海の見回り", "空き", "空き"]);
      assert.deepEqual((await listed(second)).map((row) => row[2]), ["スロット 4", "スロット 2", "", "スロット 1"]);
      const file = await nextDownload(() => press(second, "#download-save"));
      saveNow = file.bytes;
      assert.ok(slotOf(file.bytes, 4).equals(ice), "slot 4 holds the kept quest file byte for byte");
      assert.ok(slotOf(file.bytes, 2).equals(dune), "slot 2 holds the other byte for byte");
      for (const slot of [1, 3, 5, 6]) assert.ok(slotOf(file.bytes, slot).equals(slotOf(saveBytes, slot)), `slot ${slot}`);
      assert.ok(file.bytes.subarray(0, SLOT_AREA).equals(saveBytes.subarray(0, SLOT_AREA)), "the rest of the save");
    });

    // Dropped: a .zip with two quest files in a folder, one of a name already kept, a text, a .que of the wrong
    // size and one that is a copy of a kept file; a quest file beside it.
    const pond = questFile(5, 8001, "沼のほとり");
    const iceAgain = questFile(6, 8002, "別の氷海");
    const sea = questFile(9, 8005, "海の名は");
    const zipped = Buffer.from(fflate.zipSync({
      "pack/pond.que": pond,
      "pack/@@@@.que": sea,
      "pack/other/ice.que": iceAgain,
      "pack/notes.txt": Buffer.from("notes"),
      "pack/broken.que": questFile(7, 8003, "broken", 100),
      "pack/dune-copy.que": dune,
    }));
    // As a Japanese Windows names it: code page 932, no UTF-8 mark (the placeholder is plain ASCII, so unmarked).
    const placeholder = Buffer.from("pack/@@@@.que");
    const japanese = Buffer.concat([Buffer.from("pack/"), Buffer.from("95588a43", "hex"), Buffer.from(".que")]);
    for (let at = zipped.indexOf(placeholder); at >= 0; at = zipped.indexOf(placeholder, at + 1))
      japanese.copy(zipped, at);
    const tower = questFile(8, 8004, "塔の上");
    await check("a .zip dropped in: each quest file inside kept, the others named and left out", async () => {
      await press(second, "#library-close");
      await drop(second, [["pack.zip", zipped], ["tower.que", tower]]);
      // The quest file dropped beside it goes to クエストを追加's list as before.
      await answer(second, "no", "pack");
      const rows = await waitListed(second, 8);
      assert.equal(await second.$eval("#library", (s) => s.hidden), false, "the view opened on them");
      assert.deepEqual(rows.slice(4).map((row) => row[1]).sort(), ["ice.que", "pond.que", "tower.que", "氷海.que"]);
      await second.waitForFunction(() => /notes\.txt/.test(document.getElementById("said").textContent), { timeout: 5000 })
        .catch(() => {});
      const sentence = await said(second);
      assert.match(sentence, /3 個のクエストデータをライブラリに入れました/);
      assert.match(sentence, /1 個は、もうライブラリにあります/);
      assert.match(sentence, /notes\.txt/);
      assert.match(sentence, /broken\.que/);
    });

    await check("the whole library as one .zip: every file as kept, names made unique, bytes as brought in", async () => {
      const file = await nextDownload(() => press(second, "#library-zip-out"));
      assert.equal(file.name, "sorvane-quests.zip");
      const entries = fflate.unzipSync(new Uint8Array(file.bytes));
      const expected = { "ice.que": ice, "dune.que": dune, "desert.que": desert, "slot1-q01001-雪山の試練.que": exported,
        "pond.que": pond, "ice (2).que": iceAgain, "tower.que": tower, "氷海.que": sea };
      assert.deepEqual(Object.keys(entries).sort(), Object.keys(expected).sort());
      for (const [name, bytes] of Object.entries(expected))
        assert.ok(Buffer.from(entries[name]).equals(bytes), name);
    });

    await check("the .zip taken in again through the chooser: nothing new", async () => {
      const again = put("again/sorvane-quests.zip", fs.readFileSync(path.join(downloads, finished[finished.length - 1])));
      await (await second.$("#library-input")).uploadFile(again);
      await second.waitForFunction(() => /8 個は、もうライブラリにあります/.test(document.getElementById("said").textContent),
        { timeout: 5000 }).catch(() => {});
      assert.match(await said(second), /8 個は、もうライブラリにあります/);
      assert.equal((await listed(second)).length, 8);
    });

    await check("removal: one at once, several after the question; いいえ keeps them", async () => {
      await choose(second, ["tower.que"]);
      await press(second, "#library-remove");
      assert.equal((await waitListed(second, 7)).some((row) => row[1] === "tower.que"), false);
      await choose(second, ["pond.que", "desert.que"]);
      await press(second, "#library-remove");
      await answer(second, "no");
      assert.equal((await listed(second)).length, 7);
      await press(second, "#library-remove");
      await answer(second, "yes");
      assert.deepEqual((await waitListed(second, 5)).map((row) => row[1]),
        ["ice.que", "dune.que", "slot1-q01001-雪山の試練.que", "氷海.que", "ice.que"]);
      assert.ok(saveNow, "the save was changed before");
    });

    await check("everything kept removed from another tab: the library goes too, and keeps anew", async () => {
      const other = await newPage();
      await other.waitForSelector("#recent-forget", { visible: true, timeout: 5000 });
      await press(other, "#recent-forget");
      await answer(other, "yes");
      await other.waitForFunction(() => /すべて削除しました/.test(document.getElementById("said").textContent),
        { timeout: 10000 });
      // Not held back by this tab's open library.
      assert.deepEqual(await other.evaluate(async () => (await indexedDB.databases()).map((d) => d.name)), []);
      await other.close();
      assert.deepEqual(await waitListed(second, 0), [], "the open view follows");
      await (await second.$("#library-input")).uploadFile(files.dune);
      assert.deepEqual(await waitListed(second, 1), [[q(7002, "砂丘の渡り鳥"), "dune.que", "スロット 2"]]);
    });

    await check("a browser that keeps nothing: the page says so once and adds as before", async () => {
      const page = await newPage(() => {
        Object.defineProperty(window, "indexedDB", { get: () => undefined });
        // Every sentence said, in order.
        window.saidAll = [];
        document.addEventListener("DOMContentLoaded", () =>
          new MutationObserver(() => window.saidAll.push(document.getElementById("said").textContent))
            .observe(document.getElementById("said"), { childList: true, characterData: true, subtree: true }));
      });
      await openSave(page);
      await (await page.$("#quests-input")).uploadFile(files.ice);
      await answer(page, "yes", "pack");
      await page.waitForFunction(() => document.querySelector('#slots tr[data-slot="4"] td.name').textContent === "氷海の見回り",
        { timeout: 5000 });
      await page.waitForFunction(() => /端末に残せません/.test(document.getElementById("said").textContent),
        { timeout: 5000 }).catch(() => {});
      assert.match(await said(page), /クエストデータを端末に残せません/);
      // Once: a second quest file brought in says nothing more.
      await writeInto(page, 5, files.dune);
      await answer(page, "yes");
      await page.waitForFunction(() => /スロット 5/.test(document.getElementById("said").textContent), { timeout: 5000 });
      await openLibrary(page);
      assert.match(await page.$eval("#library-state", (p) => p.textContent), /残せません/);
      assert.deepEqual(await listed(page), []);
      const refusals = await page.evaluate(() => window.saidAll.filter((t) => /端末に残せません/.test(t)).length);
      assert.equal(refusals, 1);
      await page.close();
    });

    await check("no error in any page", async () => assert.deepEqual(pageErrors, []));
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  return checksStatus();
}

runMain(main);
