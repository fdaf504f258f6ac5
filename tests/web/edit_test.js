// The page's editing of a save in the system's headless Chromium, served on this machine so that 上書き保存 writes
// through real file handles (the origin-private file system): クエストを追加 with 20 quest files (copies, a number
// twice, one the save holds, one cut short, one that is no quest file) into a save with three empty slots, one list
// and one question, the slots' bytes after; 移動・入れ替え by its dialog and by keys; 元に戻す naming every slot;
// the changed slots marked until 上書き保存.
//
//   node edit_test.js PAGE_DIR
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");

const { SAVE_SIZE, SLOT_AREA, SLOT_SIZE, DEMO, scriptArguments, launchChromium, saidOn, waitSaidOn, putPrivateSave, putQuest,
  check, checksStatus, closeServedRun, runMain } = require("./chromium.js");

const [pageDir] = scriptArguments("edit_test.js", ["PAGE_DIR"]);

// A quest file whose other bytes carry a pattern of its seed, so that a slot holding the wrong file shows.
function patternQuest(seed, number, name) {
  const bytes = Buffer.alloc(SLOT_SIZE);
  for (let i = 0; i < SLOT_SIZE; i++) bytes[i] = (i * 13 + seed * 29 + (i >> 7)) & 0xff;
  putQuest(bytes, 0, number, name);
  return bytes;
}

const slotRange = (slot) => [SLOT_AREA + (slot - 1) * SLOT_SIZE, SLOT_AREA + slot * SLOT_SIZE];
const slotOf = (save, slot) => save.subarray(...slotRange(slot));

// The demo's quests in slots 1, 3 and 5 of a save whose other bytes carry a pattern; slots 2, 4 and 6 empty.
function threeEmpty() {
  const bytes = Buffer.alloc(SAVE_SIZE);
  for (let i = 0; i < SAVE_SIZE; i++) bytes[i] = (i ^ (i >> 10)) & 0xff;
  for (let slot = 1; slot <= 6; slot++) {
    if (slot % 2 === 0) bytes.fill(0, ...slotRange(slot));
    else putQuest(bytes, slotRange(slot)[0], DEMO[slot - 1][0], DEMO[slot - 1][1]);
  }
  return bytes;
}

// The pack: 20 files, each with what the list must say of it (a pattern of its words) and whether it starts checked.
function makePack(dir) {
  const pack = [];
  const add = (name, bytes, said, checked = false) => {
    const file = path.join(dir, name);
    fs.writeFileSync(file, bytes);
    pack.push({ name, file, bytes, said, checked });
  };
  const quests = [];
  for (let i = 0; i < 13; i++) quests.push(patternQuest(i + 1, 7001 + i, `試しの狩り${i + 1}`));
  add("q7001.que", quests[0], /^スロット 2 に入ります。$/, true);
  add("q7001 copy.que", quests[0], /^q7001\.que と同じ中身です（1 つとして数えます）。$/);
  // Of two files with one number and other bytes neither is checked at first: which goes in is the player's choice.
  add("q7002.que", quests[1], /^q7002 other\.que と同じクエスト番号 7002 です（中身は違います）。空きスロットは 3 個だけです。/);
  add("q7002 other.que", patternQuest(99, 7002, "別の狩り"), /^q7002\.que と同じクエスト番号 7002 です（中身は違います）。空きスロットは/);
  add("q7099 broken.que", quests[2].subarray(0, SLOT_SIZE - 100),
    /^クエストデータではありません：26,540 バイトです（クエストデータは 26,640 バイトです）。$/);
  add("readme.que", Buffer.from("これはクエストデータではありません。\n"), /^クエストデータではありません：\d+ バイトです/);
  add("q1001.que", patternQuest(50, 1001, "雪山の試練・改"), /^クエスト番号 1001 は、このセーブデータのスロット 1 にあります（中身は違います）。$/);
  add("zero.que", patternQuest(51, 0, "番号なし"), /^クエストデータではありません：クエスト番号が 0 です/);
  add("q7003.que", quests[2], /^スロット 4 に入ります。$/, true);
  add("q7004.que", quests[3], /^スロット 6 に入ります。$/, true);
  for (let i = 4; i < 13; i++) add(`q${7001 + i}.que`, quests[i], /^空きスロットは 3 個だけです。ほかのチェックを外すと選べます。$/);
  add("q7004 again.que", quests[3], /^q7004\.que と同じ中身です（1 つとして数えます）。$/);
  assert.equal(pack.length, 20);
  return pack;
}

// The page's folder served on this machine's own address.
async function servePage() {
  const types = { ".html": "text/html", ".js": "text/javascript", ".webmanifest": "application/manifest+json",
    ".png": "image/png" };
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, "http://x").pathname) || "index.html";
    fs.readFile(path.join(pageDir, name), (error, data) => {
      const type = types[path.extname(name)];
      response.writeHead(error || !type ? 404 : 200, { "Content-Type": (type || "text/plain") + "; charset=utf-8" });
      response.end(error || !type ? "" : data);
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return server;
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "sorvane-edit-"));
  const original = threeEmpty();
  const pack = makePack(work);
  const server = await servePage();
  const browser = await launchChromium(work);
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(String(error)));
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForSelector("body[data-core]", { timeout: 20000 });
    // The save is a file of the origin-private file system, picked through its real handle; the backup's picker
    // gives save.bin.bak beside it.
    await putPrivateSave(page, original);
    await page.evaluate(async () => {
      const root = await navigator.storage.getDirectory();
      const save = await root.getFileHandle("save.bin");
      window.testFiles = { root };
      window.showOpenFilePicker = async () => [save];
      window.showSaveFilePicker = async (options) => root.getFileHandle(options.suggestedName, { create: true });
    });
    const readOpfs = (name) =>
      page
        .evaluate(async (n) => {
          const bytes = new Uint8Array(await (await (await testFiles.root.getFileHandle(n)).getFile()).arrayBuffer());
          let binary = "";
          for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
          return btoa(binary);
        }, name)
        .then((b64) => Buffer.from(b64, "base64"));

    const numbers = () =>
      page.$$eval("#slots tbody tr", (trs) => trs.map((tr) => Number(tr.cells[1].textContent)));
    const said = () => saidOn(page);
    const waitSaid = (pattern) => waitSaidOn(page, pattern);
    const waitNumbers = async (expected) => {
      await page
        .waitForFunction((want) => [...document.querySelectorAll("#slots tbody tr")]
          .map((tr) => Number(tr.cells[1].textContent)).join() === want, { timeout: 5000 }, expected.join())
        .catch(() => {});
      assert.deepEqual(await numbers(), expected);
    };
    const dialogOpen = (id) => page.$eval("#" + id, (d) => d.open);
    const waitDialog = (id) => page.waitForFunction((d) => document.getElementById(d).open, { timeout: 5000 }, id);
    const waitClosed = (id) => page.waitForFunction((d) => !document.getElementById(d).open, { timeout: 5000 }, id);
    // The slots marked as changed: by the mark's words in their heading, as a screen reader reads the row.
    const marked = async () => {
      const heads = await page.$$eval("#slots tbody th", (ths) => ths.map((th) => th.textContent));
      const snapshot = await page.accessibility.snapshot({ root: await page.$("#slots"), interestingOnly: false });
      const read = [];
      const walk = (node) => {
        if (node.role === "rowheader") read.push(node.name);
        for (const child of node.children || []) walk(child);
      };
      walk(snapshot);
      assert.deepEqual(read.filter((name) => /変更あり/.test(name)).length,
        heads.filter((text) => /変更あり/.test(text)).length, "the mark is read with its slot: " + read.join(", "));
      return heads.flatMap((text, i) => (/変更あり$/.test(text) ? [i + 1] : []));
    };
    const undoSteps = () => page.evaluate(() => [document.getElementById("undo").disabled, document.getElementById("redo").disabled]);
    async function chooseQuests(files) {
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }), page.click("#add-quests")]);
      await chooser.accept(files);
      await waitDialog("pack");
    }
    const listed = () =>
      page.$$eval("#pack-list li", (items) => items.map((li) => ({
        file: li.querySelector(".pack-file-name").textContent,
        quest: li.querySelector(".pack-quest") ? li.querySelector(".pack-quest").textContent : "",
        said: li.querySelector(".pack-what").textContent,
        checked: li.querySelector("input").checked,
        disabled: li.querySelector("input").disabled,
        // What a screen reader says of the box: the file and the quest, then what it is.
        description: document.getElementById(li.querySelector("input").getAttribute("aria-describedby")).textContent,
      })));

    await page.click("#open");
    await waitNumbers([1001, 0, 2010, 0, 3100, 0]);

    await check("20 quest files into three empty slots: one list names every file and what it is, the first three that fit checked", async () => {
      await chooseQuests(pack.map((entry) => entry.file));
      const rows = await listed();
      assert.deepEqual(rows.map((row) => row.file), pack.map((entry) => entry.name), "every file, in the order given");
      rows.forEach((row, i) => {
        assert.match(row.said, pack[i].said, pack[i].name);
        assert.equal(row.checked, pack[i].checked, pack[i].name + " checked");
        assert.equal(row.disabled, !row.checked, pack[i].name + " disabled: the others cannot be checked, each says why");
        assert.equal(row.description, row.said);
      });
      assert.equal(rows[0].quest, "クエスト番号 7001「試しの狩り1」");
      assert.equal(rows[4].quest, "", "no quest named for a file cut short");
      assert.equal(await page.$eval("#pack-summary", (p) => p.textContent),
        "クエストデータ 20 個のうち、追加できるのは 13 個です。空きスロットは 3 個（スロット 2・4・6）です。");
      assert.equal(await page.$eval("#pack-question", (p) => p.textContent),
        "チェックした 3 個のクエストを、スロット 2・4・6 に書き込みますか？");
      assert.equal(await page.evaluate(() => document.activeElement.id), "pack-yes");
    });

    await check("the check boxes: one unchecked frees a slot for another; a number once; none checked, no はい", async () => {
      const at = (name) => pack.findIndex((entry) => entry.name === name);
      const click = async (...names) => {
        for (const name of names) await page.click(`#pack-file-${at(name)}`);
      };
      await click("q7003.que");
      let rows = await listed();
      assert.equal(rows.filter((row) => !row.disabled && !row.checked).length, 12, "any of the others may be checked now");
      assert.match(rows[at("q7002 other.que")].said, /^q7002\.que と同じクエスト番号 7002 です（中身は違います）。どちらか 1 つをチェックできます。$/);
      await click("q7010.que");
      rows = await listed();
      assert.deepEqual(rows.flatMap((row, i) => (row.checked ? [[pack[i].name, row.said]] : [])), [
        ["q7001.que", "スロット 2 に入ります。"], ["q7004.que", "スロット 4 に入ります。"], ["q7010.que", "スロット 6 に入ります。"],
      ], "the slots follow the files' order, not the order checked");
      // One file of a number checked, the other of it cannot be.
      await click("q7004.que", "q7002 other.que");
      rows = await listed();
      assert.equal(rows[at("q7002 other.que")].said, "スロット 4 に入ります。q7002.que と同じクエスト番号 7002 です（中身は違います）。");
      assert.equal(rows[at("q7002.que")].disabled, true);
      assert.match(rows[at("q7002.que")].said, /チェックできるのはどちらか 1 つです。$/);
      await click("q7001.que", "q7002 other.que", "q7010.que");
      assert.equal(await page.$eval("#pack-yes", (b) => b.disabled), true, "nothing checked: nothing to write");
      assert.equal(await page.$eval("#pack-question", (p) => p.textContent), "書き込めるクエストデータがチェックされていません。");
      await click("q7001.que", "q7002.que", "q7010.que");
      assert.deepEqual((await listed()).flatMap((row, i) => (row.checked ? [pack[i].name] : [])),
        ["q7001.que", "q7002.que", "q7010.que"]);
    });

    await check("one question for what is checked, one write, one step of 元に戻す, nothing on the device yet", async () => {
      await page.click("#pack-yes");
      await waitClosed("pack");
      assert.equal(await dialogOpen("question"), false, "no second question");
      await waitNumbers([1001, 7001, 2010, 7002, 3100, 7010]);
      await waitSaid(/^スロット 2・4・6 にクエストを追加しました。ほかの 17 個は追加していません。$/);
      assert.deepEqual(await undoSteps(), [false, true]);
      assert.deepEqual(await marked(), [2, 4, 6]);
      assert.ok((await readOpfs("save.bin")).equals(original), "nothing written to the device before 上書き保存");
    });

    await check("元に戻す after the add names every slot it puts back, やり直し too", async () => {
      await page.click("#undo");
      await waitSaid(/^元に戻しました（スロット 2・4・6）。$/);
      await waitNumbers([1001, 0, 2010, 0, 3100, 0]);
      assert.deepEqual(await marked(), [], "as on the device: nothing marked");
      await page.click("#redo");
      await waitSaid(/^やり直しました（スロット 2・4・6）。$/);
      assert.deepEqual(await marked(), [2, 4, 6]);
    });

    await check("the changed slots stay marked until 上書き保存, then none", async () => {
      await page.click("#save-in-place");
      await page.waitForFunction(() => /上書き保存しました/.test(document.getElementById("save-state").textContent),
        { timeout: 10000 });
      assert.deepEqual(await marked(), []);
      const expected = Buffer.from(original);
      for (const [slot, name] of [[2, "q7001.que"], [4, "q7002.que"], [6, "q7010.que"]])
        pack.find((entry) => entry.name === name).bytes.copy(expected, slotRange(slot)[0]);
      const written = await readOpfs("save.bin");
      assert.deepEqual([2, 4, 6].map((slot) => slotOf(written, slot).readUInt16LE(0x64)), [7001, 7002, 7010]);
      assert.ok(written.equals(expected), "the three slots are the files, every other byte as opened");
      assert.ok((await readOpfs("save.bin.bak")).equals(original));
    });

    // After the add and 上書き保存: the quests of slots 1 to 6 are these files' (and the save's own).
    const held = () => [1001, 7001, 2010, 7002, 3100, 7010];
    const focusedButton = () => page.evaluate(() => `${document.activeElement.dataset.action} ${document.activeElement.dataset.slot}`);
    const alt = async (key) => {
      await page.keyboard.down("Alt");
      await page.keyboard.press(key);
      await page.keyboard.up("Alt");
    };

    await check("移動・入れ替え's dialog names the other five slots; an empty one takes the quest, in one step", async () => {
      assert.deepEqual(await numbers(), held());
      await page.$eval('#slots button[data-slot="6"][data-action="clear"]', (b) => b.scrollIntoView({ block: "center" }));
      await page.click('#slots button[data-slot="6"][data-action="clear"]');
      await waitDialog("question");
      await page.click('#question button[value="yes"]');
      await waitNumbers([1001, 7001, 2010, 7002, 3100, 0]);
      assert.equal(await page.$eval('#slots button[data-slot="6"][data-action="move"]', (b) => b.disabled), true,
        "an empty slot has nothing to move");
      await page.click('#slots button[data-slot="5"][data-action="move"]');
      await waitDialog("move");
      assert.equal(await page.$eval("#move-text", (p) => p.textContent),
        "スロット 5：クエスト番号 3100「沼地の狩人」を、どのスロットへ移しますか？空きスロットへは移動し、クエストのあるスロットとは入れ替えます。");
      assert.deepEqual(await page.$$eval("#move-slots button", (bs) => bs.map((b) => b.textContent)), [
        "スロット 1：クエスト番号 1001「雪山の試練」と入れ替える",
        "スロット 2：クエスト番号 7001「試しの狩り1」と入れ替える",
        "スロット 3：クエスト番号 2010「火山の番人」と入れ替える",
        "スロット 4：クエスト番号 7002「試しの狩り2」と入れ替える",
        "スロット 6（空き）へ移動する",
      ]);
      assert.equal(await page.evaluate(() => document.activeElement.value), "no", "やめる first: nothing is chosen by Enter");
      await page.click('#move-slots button[value="6"]');
      await waitClosed("move");
      assert.equal(await dialogOpen("question"), false, "the choice was the one question");
      await waitNumbers([1001, 7001, 2010, 7002, 0, 3100]);
      await waitSaid(/^スロット 5 のクエストをスロット 6 に移動しました。$/);
      assert.equal(await focusedButton(), "move 6", "the focus goes with the quest");
      assert.deepEqual(await marked(), [5, 6]);
    });

    await check("Alt+↑ and Alt+↓ on a row swap it with its neighbour or move it into an empty one, the focus going with it", async () => {
      await page.focus('#slots button[data-slot="3"][data-action="export"]');
      await alt("ArrowUp");
      await waitNumbers([1001, 2010, 7001, 7002, 0, 3100]);
      await waitSaid(/^スロット 2 とスロット 3 を入れ替えました。$/);
      assert.equal(await focusedButton(), "export 2");
      await page.focus('#slots button[data-slot="4"][data-action="import"]');
      await alt("ArrowDown");
      await waitNumbers([1001, 2010, 7001, 0, 7002, 3100]);
      await waitSaid(/^スロット 4 のクエストをスロット 5 に移動しました。$/);
      assert.equal(await focusedButton(), "import 5");
      // Nothing above slot 1: the one change after these two keys is the second's.
      await page.focus('#slots button[data-slot="1"][data-action="export"]');
      await alt("ArrowUp");
      await page.focus('#slots button[data-slot="4"][data-action="import"]');
      await alt("ArrowUp");
      await waitNumbers([1001, 2010, 0, 7001, 7002, 3100]);
      await waitSaid(/^スロット 3 のクエストをスロット 4 に移動しました。$/);
      await page.click("#undo");
      await waitSaid(/^元に戻しました（スロット 3・4）。$/);
      await waitNumbers([1001, 2010, 7001, 0, 7002, 3100]);
      assert.deepEqual(await marked(), [2, 3, 4, 5, 6]);
    });

    await check("after 上書き保存 each slot holds whole the bytes it was given, every other byte as before", async () => {
      await page.click("#save-in-place");
      await page.waitForFunction(() => /上書き保存しました/.test(document.getElementById("save-state").textContent) &&
        !document.querySelector("#slots .changed-mark"), { timeout: 10000 });
      const before = await readOpfs("save.bin.bak");
      const written = await readOpfs("save.bin");
      const expected = Buffer.from(before);
      // Slot 6 as 削除 leaves a slot (every byte 0 but its last), which moved up to slot 4.
      const emptied = Buffer.from(slotOf(before, 6)).fill(0, 0, SLOT_SIZE - 1);
      // Slot 2 has slot 3's quest, 3 slot 2's, 4 the emptied slot, 5 slot 4's quest and 6 slot 5's.
      for (const [slot, from] of [[2, 3], [3, 2], [5, 4], [6, 5]]) slotOf(before, from).copy(expected, slotRange(slot)[0]);
      emptied.copy(expected, slotRange(4)[0]);
      assert.ok(written.equals(expected));
      assert.deepEqual(await marked(), []);
    });

    // As a file removed after it was chosen: the browser refuses to read it.
    await check("a file the browser cannot read is listed with the browser's reason, the others judged as before", async () => {
      const locked = path.join(work, "locked.que");
      fs.writeFileSync(locked, patternQuest(60, 7020, "読めない狩り"));
      await page.evaluate(() => {
        const read = Blob.prototype.arrayBuffer;
        Blob.prototype.arrayBuffer = function () {
          if (this.name !== "locked.que") return read.call(this);
          return Promise.reject(new DOMException("The requested file could not be read.", "NotReadableError"));
        };
      });
      await chooseQuests([locked, pack.find((entry) => entry.name === "q7005.que").file]);
      const rows = await listed();
      assert.deepEqual(rows.map((row) => [row.file, row.quest, row.said, row.checked, row.disabled]), [
        ["locked.que", "", "読み込めません。(NotReadableError: The requested file could not be read.)", false, true],
        ["q7005.que", "クエスト番号 7005「試しの狩り5」", "スロット 4 に入ります。", true, false],
      ]);
      await page.click("#pack-no");
      await waitClosed("pack");
      await waitNumbers([1001, 2010, 7001, 0, 7002, 3100]);
    });

    await check("no error in the page", async () => {
      assert.deepEqual(pageErrors, []);
    });
  } finally {
    await closeServedRun(browser, server, work);
  }
  return checksStatus();
}

runMain(main);
