// What the page keeps on the device, in the system's headless Chromium, served from this machine (IndexedDB and the
// origin-private file system need an origin): every save opened, saved in place or downloaded kept as a version;
// across a reload in a new tab of the same profile the save listed among the recent ones and opened again, the
// device's file through its kept handle after the browser's question, else (no handle, or a handle that fails) the
// kept copy, said to be one; its versions listed in 履歴 with the slots that differ, one brought back as a step of
// 元に戻す and saved byte for byte; the newest 50 kept and the pinned ones too; everything removed, the quest
// library's database with it; a browser that keeps nothing still opens and saves, and says so once.
//
//   node versions_test.js PAGE_DIR
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");

const { SAVE_SIZE, SLOT_AREA, SLOT_SIZE, DEMO, scriptArguments, launchChromium, watchDownloads, putQuest, check, checksStatus,
  closeServedRun, runMain } = require("./chromium.js");

const [pageDir] = scriptArguments("versions_test.js", ["PAGE_DIR"]);

// The demo's quests in a save whose other bytes carry a pattern, so that a version that is not the save shows.
function patternSave() {
  const bytes = Buffer.alloc(SAVE_SIZE);
  for (let i = 0; i < SAVE_SIZE; i++) bytes[i] = (i ^ (i >> 9)) & 0xff;
  DEMO.forEach(([number, name], index) => putQuest(bytes, SLOT_AREA + index * SLOT_SIZE, number, name));
  return bytes;
}

// A slot cleared as the core clears it: zeros but the image's last byte.
function cleared(save, ...slots) {
  const bytes = Buffer.from(save);
  for (const slot of slots) bytes.fill(0, SLOT_AREA + (slot - 1) * SLOT_SIZE, SLOT_AREA + slot * SLOT_SIZE - 1);
  return bytes;
}

const quest = (slot) => `クエスト番号 ${DEMO[slot - 1][0]}「${DEMO[slot - 1][1]}」`;

// Only the page and its module: no worker, so that every tab runs the page as built.
function servePage() {
  const types = { ".html": "text/html", ".js": "text/javascript" };
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, "http://x").pathname) || "index.html";
    const file = path.join(pageDir, name);
    if (!types[path.extname(name)] || name === "service-worker.js" || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(name)] + "; charset=utf-8" });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// In the page: the origin's private folder stands for the device; the picker gives its save.bin, the backup's
// picker a file beside it. As Chromium, a kept handle may be read only after the browser's question, asked only
// within a press; the questions are counted.
function standIns() {
  window.testFiles = { questions: 0 };
  const asked = {};
  const key = (handle, mode) => handle.name + " " + mode;
  FileSystemHandle.prototype.queryPermission = async function (options) {
    return asked[key(this, options.mode)] || "prompt";
  };
  FileSystemHandle.prototype.requestPermission = async function (options) {
    if (!navigator.userActivation.isActive)
      throw new DOMException("User activation is required to request permissions.", "SecurityError");
    testFiles.questions++;
    asked[key(this, options.mode)] = "granted";
    if (options.mode === "readwrite") asked[key(this, "read")] = "granted";
    return "granted";
  };
  window.showOpenFilePicker = async () => [await (await navigator.storage.getDirectory()).getFileHandle("save.bin")];
  window.showSaveFilePicker = async (options) =>
    (await navigator.storage.getDirectory()).getFileHandle(options.suggestedName, { create: true });
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "sorvane-versions-"));
  const downloads = path.join(work, "downloads");
  fs.mkdirSync(downloads);
  const original = patternSave();
  const other = cleared(original, 6);
  const otherFile = path.join(work, "other.bin");
  fs.writeFileSync(otherFile, other);
  // The same save name twice, the second differing only outside the slots (the game's own progress).
  const progress = [Buffer.from(original), Buffer.from(original)];
  progress[1][0x100] ^= 0xff;
  const progressFiles = progress.map((bytes, i) => {
    fs.mkdirSync(path.join(work, "progress" + i));
    const file = path.join(work, "progress" + i, "progress.bin");
    fs.writeFileSync(file, bytes);
    return file;
  });
  const manyFile = path.join(work, "many.bin");
  fs.writeFileSync(manyFile, cleared(original, 5));
  const manyBackup = path.join(work, "many.bin.bak");
  fs.writeFileSync(manyBackup, cleared(original, 4));

  const server = await servePage();
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const browser = await launchChromium(work);
  const pageErrors = [];
  try {
    const watched = await watchDownloads(browser, downloads);
    const nextDownload = async (action) => (await watched.next(action)).bytes;

    // A new tab of the same profile, as the player's next day.
    async function newTab(before) {
      const tab = await browser.newPage();
      tab.on("pageerror", (error) => pageErrors.push(String(error)));
      await tab.evaluateOnNewDocument(standIns);
      if (before) await tab.evaluateOnNewDocument(before);
      await tab.goto(url);
      await tab.waitForSelector("body[data-core]", { timeout: 20000 });
      return tab;
    }
    const rows = (tab) =>
      tab.$$eval("#slots tbody tr", (trs) => trs.map((tr) => tr.cells[1].textContent + " " + tr.cells[2].textContent));
    const said = (tab) => tab.$eval("#said", (p) => p.textContent.trim());
    async function waitOpen(tab, press) {
      await tab.evaluate(() => delete document.body.dataset.openMs);
      await press();
      await tab.waitForSelector("body[data-open-ms]", { timeout: 10000 });
    }
    async function answer(tab, id, value) {
      await tab.waitForFunction((d) => document.getElementById(d).open, { timeout: 5000 }, id);
      await tab.click(`#${id} button[value="${value}"]`);
      await tab.waitForFunction((d) => !document.getElementById(d).open, { timeout: 5000 }, id);
    }
    async function clear(tab, slot) {
      const selector = `#slots button[data-slot="${slot}"][data-action="clear"]`;
      await tab.$eval(selector, (b) => b.scrollIntoView({ block: "center" }));
      await tab.click(selector);
      await answer(tab, "question", "yes");
      await tab.waitForFunction((k) => document.querySelector(`#slots tbody tr[data-slot="${k}"]`).cells[1].textContent === "0",
        { timeout: 5000 }, slot);
    }
    // The versions kept of a save, oldest first, read from the page's own database.
    const kept = (tab, name) =>
      tab.evaluate((n) => new Promise((resolve, reject) => {
        const request = indexedDB.open("sorvane-versions", 1);
        request.onsuccess = () => {
          const db = request.result;
          const all = db.transaction("versions").objectStore("versions").index("name").getAll(n);
          all.onsuccess = () => {
            db.close();
            resolve(all.result.map((v) => ({ id: v.id, at: v.at, pinned: v.pinned,
              empty: v.quests.map((q, i) => (q[0] === 0 && !q[1] ? i + 1 : 0)).filter(Boolean) })));
          };
          all.onerror = () => reject(all.error);
        };
        request.onerror = () => reject(request.error);
      }), name);
    async function waitKept(tab, name, count) {
      let list = [];
      for (let i = 0; i < 200 && (list = await kept(tab, name)).length !== count; i++) await new Promise((r) => setTimeout(r, 50));
      assert.equal(list.length, count, `${count} versions of ${name} kept`);
      return list;
    }
    const readDevice = (tab, name) =>
      tab.evaluate(async (n) => {
        try {
          const file = await (await (await navigator.storage.getDirectory()).getFileHandle(n)).getFile();
          return [...new Uint8Array(await file.arrayBuffer())];
        } catch (error) {
          return null;
        }
      }, name).then((b) => (b ? Buffer.from(b) : null));
    const recent = (tab) =>
      tab.$$eval("#recent-list > li", (items) => items.map((li) => ({
        name: li.querySelector("button").textContent,
        when: li.querySelector(".recent-when").textContent,
        quests: [...li.querySelectorAll(".recent-quests li")].map((q) => q.textContent),
      })));
    async function openVersions(tab) {
      await tab.click("#versions-open");
      await tab.waitForFunction(() => document.getElementById("versions").open, { timeout: 5000 });
      return tab.$$eval("#versions-list > li", (items) => items.map((li) => ({
        when: li.querySelector(".version-when").textContent,
        what: li.querySelector(".version-what").textContent,
        pinned: li.querySelector(".version-pin").getAttribute("aria-pressed") === "true",
      })));
    }
    const localTime = /^\d{4}\/\d{2}\/\d{2} \d{2}:\d{2}:\d{2}$/;

    // The first day: opened through the picker, a slot cleared and saved in place, another cleared and downloaded.
    const first = await newTab();
    await first.evaluate(async (bytes) => {
      const handle = await (await navigator.storage.getDirectory()).getFileHandle("save.bin", { create: true });
      const stream = await handle.createWritable();
      await stream.write(new Uint8Array(bytes));
      await stream.close();
    }, [...original]);
    await check("the save opened, saved in place and downloaded is kept as three versions", async () => {
      await waitOpen(first, () => first.click("#open"));
      await clear(first, 2);
      await first.click("#save-in-place");
      await first.waitForFunction(() => /上書き保存しました/.test(document.getElementById("save-state").textContent),
        { timeout: 10000 });
      await clear(first, 3);
      const downloaded = await nextDownload(() => first.click("#download-save"));
      assert.ok(downloaded.equals(cleared(original, 2, 3)));
      const list = await waitKept(first, "save.bin", 3);
      assert.deepEqual(list.map((v) => v.empty), [[], [2], [2, 3]]);
      assert.ok(list[0].at <= list[1].at && list[1].at <= list[2].at, "in time order");
    });
    // Each step that keeps nothing is followed by one that keeps: the list, in order, shows what was skipped.
    await check("a version equal to the newest is not kept twice, one equal to an older one is", async () => {
      await clear(first, 4);
      await nextDownload(() => first.click("#download-save"));
      await nextDownload(() => first.click("#download-save"));
      // Opened again as it is on the device (as saved in place), twice.
      await waitOpen(first, () => first.click("#open"));
      await waitOpen(first, () => first.click("#open"));
      await clear(first, 5);
      await nextDownload(() => first.click("#download-save"));
      const list = await waitKept(first, "save.bin", 6);
      assert.deepEqual(list.map((v) => v.empty), [[], [2], [2, 3], [2, 3, 4], [2], [2, 5]]);
    });
    await first.close();

    // The next day, a new tab.
    const next = await newTab();
    await check("the first screen lists the recent save with its time and its six quests, after a reload", async () => {
      await next.waitForSelector("#recent:not([hidden])", { timeout: 10000 });
      const [entry, ...more] = await recent(next);
      assert.deepEqual(more, []);
      assert.equal(entry.name, "save.bin を開く");
      assert.match(entry.when, localTime);
      assert.deepEqual(entry.quests, [1, 2, 3, 4, 5, 6].map((s) => `スロット ${s}：${s === 2 || s === 5 ? "空き" : quest(s)}`),
        "the quests of its newest version");
      assert.match(await next.$eval("#recent-what", (p) => p.textContent), /この端末から外には出ません/);
    });
    await check("the recent save opens in one press: the device's file, after the browser's question", async () => {
      await waitOpen(next, () => next.click("#recent-list button[data-recent='0']"));
      assert.equal(await next.evaluate(() => testFiles.questions), 1, "asked once, within the press");
      assert.equal(await next.$eval("#save-name", (c) => c.textContent), "save.bin", "not a copy");
      assert.deepEqual((await rows(next)).slice(1, 3), ["0 空き", `${DEMO[2][0]} ${DEMO[2][1]}`]);
      assert.equal(await next.$eval("#save-in-place", (b) => b.hidden), false, "saved in place");
    });
    await check("履歴 lists the versions newest first, with the slots that differ from the open save", async () => {
      const list = await openVersions(next);
      assert.equal(list.length, 7);
      for (const item of list) assert.match(item.when, localTime);
      assert.deepEqual(list.map((item) => item.when), list.map((item) => item.when).sort().reverse());
      const same = "今のセーブデータと同じです。";
      assert.deepEqual(list.map((item) => item.what), [
        same,
        `スロット 5：${quest(5)} → 空き`,
        same,
        `スロット 3：${quest(3)} → 空き\nスロット 4：${quest(4)} → 空き`,
        `スロット 3：${quest(3)} → 空き`,
        same,
        `スロット 2：空き → ${quest(2)}`,
      ]);
      assert.equal(await next.$eval("#versions-list > li:first-child button[value^='take:']", (b) => b.disabled), true,
        "nothing to bring back from the save as it is");
      assert.match(await next.$eval("#versions-what", (p) => p.textContent), /この端末から外には出ません/);
    });
    await check("a version brought back is a step of 元に戻す, and saved it is that version byte for byte", async () => {
      await next.click("#versions-list > li:last-child button[value^='take:']");
      await next.waitForFunction(() => !document.getElementById("versions").open, { timeout: 5000 });
      await next.waitForFunction(() => /の版にしました/.test(document.getElementById("said").textContent), { timeout: 5000 });
      assert.equal((await rows(next))[1], `${DEMO[1][0]} ${DEMO[1][1]}`);
      assert.match(await next.$eval("#save-state", (p) => p.textContent), /^未保存の変更があります。/);
      assert.ok((await readDevice(next, "save.bin")).equals(cleared(original, 2)), "nothing written yet");
      await next.click("#undo");
      await next.waitForFunction(() => document.querySelector("#slots tbody tr[data-slot='2']").cells[1].textContent === "0",
        { timeout: 5000 });
      await next.click("#redo");
      await next.waitForFunction(() => document.querySelector("#slots tbody tr[data-slot='2']").cells[1].textContent !== "0",
        { timeout: 5000 });
      await next.click("#save-in-place");
      await next.waitForFunction(() => /上書き保存しました/.test(document.getElementById("save-state").textContent) ||
        document.getElementById("error").open, { timeout: 10000 });
      assert.equal(await next.$eval("#error", (d) => (d.open ? d.textContent : "")), "", "no box");
      assert.ok((await readDevice(next, "save.bin")).equals(original), "the device's file is the version");
      assert.ok((await readDevice(next, "save.bin.bak")).equals(cleared(original, 2)), "the .bak the save before");
      await waitKept(next, "save.bin", 8);
    });
    // A save opened from a file input has no handle; the device's save.bin goes, so that its handle fails.
    await waitOpen(next, () => next.$("#save-input").then((input) => input.uploadFile(otherFile)));
    await next.evaluate(async () => (await navigator.storage.getDirectory()).removeEntry("save.bin"));
    await waitKept(next, "other.bin", 1);
    await next.close();

    const copy = await newTab();
    await check("a recent save without a handle opens as the kept copy, said to be one, and downloads", async () => {
      await copy.waitForSelector("#recent:not([hidden])", { timeout: 10000 });
      assert.deepEqual((await recent(copy)).map((entry) => entry.name), ["other.bin を開く", "save.bin を開く"]);
      await waitOpen(copy, () => copy.click("#recent-list button[data-recent='0']"));
      assert.equal(await copy.evaluate(() => testFiles.questions), 0, "nothing to ask");
      assert.match(await copy.$eval("#save-name", (c) => c.textContent), /^other\.bin （このブラウザに残した .+ のコピー）$/);
      await copy.waitForFunction(() => /のコピーを開きました/.test(document.getElementById("said").textContent), { timeout: 5000 });
      assert.match(await said(copy), /^このブラウザに残した .+ の other\.bin のコピーを開きました。$/);
      assert.equal(await copy.$eval("#save-in-place", (b) => b.hidden), true);
      await clear(copy, 1);
      assert.match(await copy.$eval("#in-place-why", (p) => p.textContent), /このブラウザに残したコピー/);
      assert.ok((await nextDownload(() => copy.click("#download-save"))).equals(cleared(other, 1)));
    });
    await copy.close();
    const failing = await newTab();
    await check("a recent save whose handle fails opens as the kept copy of its newest version", async () => {
      await failing.waitForSelector("#recent:not([hidden])", { timeout: 10000 });
      const names = (await recent(failing)).map((entry) => entry.name);
      await waitOpen(failing, () => failing.click(`#recent-list button[data-recent='${names.indexOf("save.bin を開く")}']`));
      await failing.waitForFunction(() => /のコピーを開きました/.test(document.getElementById("said").textContent), { timeout: 5000 });
      assert.match(await said(failing), /^端末の save\.bin を開けなかったので、このブラウザに残した .+ のコピーを開きました。$/);
      assert.deepEqual(await rows(failing), DEMO.map(([number, name]) => `${number} ${name}`), "the version last saved");
    });

    await check("a version that differs only outside the slots is said to, and brought back whole", async () => {
      for (const file of progressFiles)
        await waitOpen(failing, () => failing.$("#save-input").then((input) => input.uploadFile(file)));
      await waitKept(failing, "progress.bin", 2);
      const list = await openVersions(failing);
      assert.deepEqual(list.map((item) => item.what),
        ["今のセーブデータと同じです。", "スロットは今と同じです。セーブデータのほかの部分が違います。"]);
      await failing.click("#versions-list > li:last-child button[value^='take:']");
      await failing.waitForFunction(() => !document.getElementById("versions").open, { timeout: 5000 });
      assert.ok((await nextDownload(() => failing.click("#download-save"))).equals(progress[0]));
    });

    await check("the newest 50 of a save are kept, and the pinned ones however old", async () => {
      // 55 versions made cheaply in the page's database, the oldest pinned; then one more opened.
      await failing.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.open("sorvane-versions", 1);
        request.onsuccess = () => {
          const db = request.result;
          const t = db.transaction(["versions", "bytes"], "readwrite");
          const quests = Array.from({ length: 6 }, () => [0, ""]);
          for (let i = 0; i < 55; i++) {
            const slots = [i, i, i, i, i, i];
            const at = Date.now() - (55 - i) * 60000;
            t.objectStore("versions").add({ name: "many.bin", at, quests, slots, digest: i, pinned: i === 0 })
              .onsuccess = (event) => t.objectStore("bytes").put({ id: event.target.result, bytes: new Uint8Array(8) });
          }
          t.oncomplete = () => {
            db.close();
            resolve();
          };
          t.onerror = () => reject(t.error);
        };
        request.onerror = () => reject(request.error);
      }));
      const made = await kept(failing, "many.bin");
      await waitOpen(failing, () => failing.$("#save-input").then((input) => input.uploadFile(manyFile)));
      let list = await waitKept(failing, "many.bin", 51);
      assert.deepEqual(list.slice(0, 2).map((v) => v.id), [made[0].id, made[6].id], "the pinned one, then the newest 49 made");
      // Pinned in 履歴: the oldest one not pinned yet, which the next version would remove.
      const shown = await openVersions(failing);
      assert.equal(shown.length, 51);
      assert.deepEqual(shown.map((item) => item.pinned), shown.map((item, i) => i === 50));
      await failing.click("#versions-list > li:nth-child(50) .version-pin");
      await failing.waitForFunction(() => document.querySelector("#versions-list > li:nth-child(50) .version-pin")
        .getAttribute("aria-pressed") === "true", { timeout: 5000 });
      await answer(failing, "versions", "close");
      await clear(failing, 1);
      await nextDownload(() => failing.click("#download-save"));
      list = await waitKept(failing, "many.bin", 52);
      assert.deepEqual(list.slice(0, 2).map((v) => [v.id, v.pinned]), [[made[0].id, true], [made[6].id, true]]);
    });

    await check("a save opened from its .bak is kept under the save's own name", async () => {
      await waitOpen(failing, () => failing.$("#save-input").then((input) => input.uploadFile(manyBackup)));
      // The newest 50 and the two pinned: one more in, the oldest not pinned out.
      const newest = async () => (await kept(failing, "many.bin")).slice(-1)[0].empty.join();
      for (let i = 0; i < 200 && (await newest()) !== "4"; i++) await new Promise((r) => setTimeout(r, 50));
      const list = await kept(failing, "many.bin");
      assert.deepEqual(list[list.length - 1].empty, [4], "the .bak's bytes the newest of many.bin");
      assert.equal(list.length, 52);
      assert.deepEqual(await kept(failing, "many.bin.bak"), []);
    });

    await check("removing everything kept asks first, then empties both databases", async () => {
      await failing.evaluate(() => new Promise((resolve, reject) => {
        const request = indexedDB.open("sorvane-library", 1);
        request.onupgradeneeded = () => request.result.createObjectStore("quests");
        request.onsuccess = () => {
          request.result.close();
          resolve();
        };
        request.onerror = () => reject(request.error);
      }));
      const databases = () => failing.evaluate(async () => (await indexedDB.databases()).map((d) => d.name).sort());
      assert.deepEqual(await databases(), ["sorvane-library", "sorvane-versions"]);
      await openVersions(failing);
      await failing.click("#versions button[value='forget']");
      await answer(failing, "question", "no");
      assert.deepEqual(await databases(), ["sorvane-library", "sorvane-versions"], "いいえ keeps everything");
      await openVersions(failing);
      await failing.click("#versions button[value='forget']");
      await answer(failing, "question", "yes");
      await failing.waitForFunction(() => /すべて削除しました/.test(document.getElementById("said").textContent), { timeout: 10000 });
      assert.deepEqual(await databases(), []);
      const again = await newTab();
      await new Promise((r) => setTimeout(r, 500));
      assert.equal(await again.$eval("#recent", (s) => s.hidden), true, "nothing listed after a reload");
      assert.deepEqual(await again.evaluate(async () => (await indexedDB.databases()).map((d) => d.name)), [],
        "nor a database made only to find it empty");
      await again.close();
    });
    await failing.close();

    await check("a browser that keeps nothing opens and downloads as before, and says so once", async () => {
      const refusing = await newTab(() => {
        IDBFactory.prototype.open = () => {
          throw new DOMException("A mutation operation was attempted on a database that did not allow mutations.",
            "InvalidStateError");
        };
        window.saidTexts = [];
        new MutationObserver(() => {
          const region = document.getElementById("said");
          if (region) saidTexts.push(region.textContent);
        })
          .observe(document, { subtree: true, childList: true, characterData: true });
      });
      await waitOpen(refusing, () => refusing.$("#save-input").then((input) => input.uploadFile(otherFile)));
      await clear(refusing, 2);
      assert.ok((await nextDownload(() => refusing.click("#download-save"))).equals(cleared(other, 2)));
      await openVersions(refusing);
      const none = await refusing.$eval("#versions-none", (p) => (p.hidden ? "" : p.textContent));
      assert.match(none, /^このブラウザには、セーブデータの履歴を残せません/);
      const times = await refusing.evaluate((sentence) =>
        saidTexts.filter((t, i) => t.trim() === sentence && saidTexts[i - 1] !== t).length, none);
      assert.equal(times, 1, "said once");
      await refusing.close();
    });

    await check("no error on the page", async () => assert.deepEqual(pageErrors, []));
  } finally {
    await closeServedRun(browser, server, work);
  }
  return checksStatus();
}

runMain(main);
