// The page as an installed app, in the system's headless Chromium, served from this machine as from the web zip's
// folder: the manifest's fields, icons and screenshots, no installability error, the worker active after one visit
// and the one notice that the page works offline, a new version offered in every tab and taken without losing a
// change, a reload with the server gone that still opens a save and the demo, files opened with the page
// (launchQueue) and shared to it (share_target), each told by its size, the shared ones kept in the quest library,
// the page's policy, its install control, and from its folder, with the module's request blocked or the module not
// starting, the alert that says why nothing opens. Screenshots go to SHOTS_DIR for a person to look at.
//
//   node app_test.js PAGE_DIR SHOTS_DIR
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

const { SAVE_SIZE, SLOT_AREA, SLOT_SIZE, DEMO, scriptArguments, launchChromium, putQuest, demoSave, check, checksStatus, runMain } =
  require("./chromium.js");

const [pageDir, shotsDir] = scriptArguments("app_test.js", ["PAGE_DIR", "SHOTS_DIR"]);

const QUEST_NAME = "渡された砂丘";
function questFile(number = 4321, name = QUEST_NAME) {
  const bytes = Buffer.alloc(SLOT_SIZE);
  putQuest(bytes, 0, number, name);
  return bytes;
}

// A save holding the demo's first four quests, its slots 5 and 6 empty.
function saveWithRoom() {
  const bytes = Buffer.alloc(SAVE_SIZE);
  DEMO.slice(0, 4).forEach(([number, name], index) => putQuest(bytes, SLOT_AREA + index * SLOT_SIZE, number, name));
  return bytes;
}

// The page's folder as a web server serves it. worker, when set, stands for the built worker: a new version.
function servePage(state) {
  const types = {
    ".html": "text/html",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".bin": "application/octet-stream",
  };
  return new Promise((resolve) => {
    const server = http.createServer((request, response) => {
      state.served.push(request.method + " " + request.url);
      const name = path.posix.normalize(new URL(request.url, "http://x").pathname).slice(1) || "index.html";
      const file = path.join(pageDir, name);
      let data = types[path.extname(name)] && fs.existsSync(file) && fs.readFileSync(file);
      if (!data || request.method !== "GET") {
        response.writeHead(404);
        response.end();
        return;
      }
      if (name === "service-worker.js" && state.worker) data = state.worker(data.toString("utf8"));
      response.writeHead(200, { "Content-Type": types[path.extname(name)], "Cache-Control": "no-cache" });
      response.end(data);
    });
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "sorvane-app-"));
  fs.mkdirSync(shotsDir, { recursive: true });
  const saveFile = path.join(work, "save.bin");
  fs.writeFileSync(saveFile, demoSave());
  const names = DEMO.map(([, name]) => name);

  const browser = await launchChromium(work);
  const state = { served: [], worker: null };
  const server = await servePage(state);
  const origin = `http://127.0.0.1:${server.address().port}/`;
  let serving = true;
  const pageErrors = [];

  async function newPage() {
    const page = await browser.newPage();
    page.on("pageerror", (error) => pageErrors.push(String(error)));
    // The browser's question before leaving a page with a change unsaved, answered by leaving.
    page.on("dialog", (dialog) => dialog.accept().catch(() => {}));
    return page;
  }
  const rows = (page) => page.$$eval("#slots tbody tr", (trs) => trs.map((tr) => tr.cells[2].textContent));
  const shown = (page, id) => page.$eval("#" + id, (element) => !element.hidden && element.offsetHeight > 0);
  // The page's one notice (page_notice.js): its words while it shows, else "".
  const noticeText = (page) =>
    page.$eval("#notice", (n) => (!n.hidden && n.offsetHeight > 0 ? document.getElementById("notice-text").textContent : ""));
  const noticeSays = (page, pattern) =>
    page.waitForFunction(
      (source) => {
        const notice = document.getElementById("notice");
        return !notice.hidden && new RegExp(source).test(document.getElementById("notice-text").textContent);
      },
      { timeout: 20000 },
      pattern.source
    );
  async function openSave(page) {
    await (await page.$("#save-input")).uploadFile(saveFile);
    await page.waitForFunction((last) => {
      const cells = [...document.querySelectorAll("#slots tbody tr td.name")];
      return !document.getElementById("slots").hidden && cells.length === 6 && cells[5].textContent === last;
    }, { timeout: 10000 }, names[5]);
  }
  // The page's question after a step, answered はい, when the step asks one.
  async function answerYes(page) {
    await page.waitForFunction(() => document.getElementById("question").open, { timeout: 5000 });
    await page.click('#question button[value="yes"]');
    await page.waitForFunction(() => !document.getElementById("question").open, { timeout: 5000 });
  }
  // クエストを追加's list, answered はい for what it checked.
  async function answerList(page) {
    await page.waitForFunction(() => document.getElementById("pack").open, { timeout: 5000 });
    await page.click('#pack button[value="yes"]');
    await page.waitForFunction(() => !document.getElementById("pack").open, { timeout: 5000 });
  }
  const shot = (page, name) => page.screenshot({ path: path.join(shotsDir, name + ".png"), fullPage: true });

  try {
    const page = await newPage();
    await page.goto(origin);
    await page.waitForSelector("body[data-core]", { timeout: 20000 });
    const cdp = await page.createCDPSession();

    await check("the manifest: names, id, scope, launches, colours, icons, screenshots, files; the favicon", async () => {
      const { errors, url } = await cdp.send("Page.getAppManifest");
      assert.equal(url, origin + "manifest.webmanifest");
      assert.deepEqual(errors, []);
      const manifest = JSON.parse(fs.readFileSync(path.join(pageDir, "manifest.webmanifest"), "utf8"));
      assert.equal(manifest.name, "Sorvane");
      assert.equal(manifest.short_name, "Sorvane");
      assert.match(manifest.description, /クエスト/);
      assert.equal(manifest.start_url, "./");
      assert.equal(manifest.scope, "./");
      assert.equal(manifest.display, "standalone");
      // The page's own identity, not the whole origin's (a relative id is read against start_url's origin).
      assert.equal((await cdp.send("Page.getAppId")).appId, origin + "sorvane/");
      // A launch goes to the window already open, whose unsaved change is asked about before another save opens.
      assert.deepEqual(manifest.launch_handler, { client_mode: "focus-existing" });
      for (const colours of [manifest, manifest.user_preferences.color_scheme_dark]) {
        assert.match(colours.theme_color, /^#[0-9a-f]{6}$/);
        assert.match(colours.background_color, /^#[0-9a-f]{6}$/);
      }
      const sizes = [];
      for (const icon of manifest.icons) {
        const png = fs.readFileSync(path.join(pageDir, icon.src));
        const [width, height] = [png.readUInt32BE(16), png.readUInt32BE(20)];
        assert.equal(`${width}x${height}`, icon.sizes, icon.src);
        sizes.push(icon.sizes + " " + icon.purpose);
      }
      assert.deepEqual(sizes.sort(), ["192x192 any", "512x512 any", "512x512 maskable"]);
      const shots = manifest.screenshots.map((shot) => {
        const png = fs.readFileSync(path.join(pageDir, shot.src));
        assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, shot.sizes, shot.src);
        assert.equal(shot.type, "image/png");
        assert.ok(shot.label, shot.src);
        return shot.form_factor;
      });
      assert.deepEqual(shots.sort(), ["narrow", "wide"]);
      const favicon = await page.$eval('link[rel="icon"]', (link) => link.href);
      const faviconPng = fs.readFileSync(path.join(pageDir, new URL(favicon).pathname.slice(1)));
      assert.equal(faviconPng.readUInt32BE(16), 32);
      const accepted = manifest.file_handlers.flatMap((handler) => Object.values(handler.accept).flat());
      assert.deepEqual(accepted.sort(), [".bin", ".que"]);
      // A .bin is every firmware image's and disc dump's: declared as the type the desktop already gives it, so
      // that installing the page gives .bin no type of Sorvane's (which would make every .bin Sorvane's).
      const binTypes = manifest.file_handlers.flatMap((handler) =>
        Object.entries(handler.accept).filter(([, extensions]) => extensions.includes(".bin")).map(([type]) => type)
      );
      assert.deepEqual(binTypes, ["application/octet-stream"]);
      assert.deepEqual(
        [manifest.share_target.method, manifest.share_target.enctype, manifest.share_target.params.files[0].name],
        ["POST", "multipart/form-data", "files"]
      );
    });

    await check("after one visit the worker is active, keeps the page's files and the demo, and says so once", async () => {
      const kept = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const names = await caches.keys();
        const cache = await caches.open(names[0]);
        const urls = (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
        return { state: registration.active.state, names, urls };
      });
      assert.equal(kept.state, "activated");
      assert.doesNotMatch(await noticeText(page), /新しい版/, "a first visit has no older version to replace");
      assert.equal(kept.names.length, 1);
      assert.match(kept.names[0], /^sorvane-\d+\.\d+\.\d+-[0-9a-f]{16}$/);
      const files = ["demo/demo-save.bin", "favicon.png", "fflate.js", "icon-192.png", "icon-512.png", "icon-maskable-512.png",
        "index.html", "manifest.webmanifest", "page.js", "sorvane-core.js"];
      assert.deepEqual(kept.urls, files.map((name) => "/" + name));
      await noticeSays(page, /ネットワークにつながっていなくても/);
      assert.match(await page.$eval("#said", (p) => p.textContent), /ネットワークにつながっていなくても/, "said");
      await shot(page, "offline-ready");
      await page.click("#notice-close");
      assert.equal(await shown(page, "notice"), false);
    });

    await check("the policy: no JavaScript eval, only the sources the page uses", async () => {
      const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.content);
      const directives = policy.split(";").map((d) => d.trim().replace(/'sha256-[^']+'/g, "HASH"));
      assert.deepEqual(directives, [
        "default-src 'none'",
        "script-src 'self' HASH 'wasm-unsafe-eval'", // the open button's first script; page.js and the module are files
        "style-src HASH",
        "img-src 'self'",
        "manifest-src 'self'",
        "connect-src 'self' data:",
      ]);
    });

    await check("where the browser offers installing, the page's install control asks it once", async () => {
      // Chromium may have sent its own offer already (the page is installable); this one stands for the next.
      const prevented = await page.evaluate(() => {
        const offer = new Event("beforeinstallprompt", { cancelable: true });
        window.prompted = 0;
        offer.prompt = () => Promise.resolve(window.prompted++);
        offer.userChoice = Promise.resolve({ outcome: "accepted" });
        window.dispatchEvent(offer);
        return offer.defaultPrevented;
      });
      assert.equal(prevented, true, "the browser's own banner left to the page's control");
      assert.equal(await shown(page, "install"), true);
      await page.click("#install");
      assert.equal(await page.evaluate(() => window.prompted), 1);
      assert.equal(await shown(page, "install"), false, "an offer answers one prompt");
    });

    await check("installable: Chromium finds no installability error", async () => {
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
    });

    await check("a new version: asked for on coming into view, offered in every tab, no change lost", async () => {
      await page.reload();
      await page.waitForSelector("body[data-core]", { timeout: 20000 });
      assert.doesNotMatch(await noticeText(page), /ネットワーク/, "said once, not at every visit");
      // A second tab of the page, with a change unsaved.
      const other = await newPage();
      await other.goto(origin);
      await other.waitForSelector("body[data-core]", { timeout: 20000 });
      for (const tab of [page, other])
        assert.equal(await tab.evaluate(() => !!navigator.serviceWorker.controller), true, "served by the worker");
      await openSave(other);
      await other.click('#slots button[data-slot="1"][data-action="clear"]');
      await answerYes(other);
      await other.waitForFunction(() => document.getElementById("save-state").classList.contains("unsaved"));
      const tableTop = () => other.$eval("#slots", (table) => table.getBoundingClientRect().top);
      const before = await tableTop();
      // The server now has a new version; the tab that comes back into view asks for it.
      state.worker = (text) => text.replace(/const CACHE = "[^"]*"/, 'const CACHE = "sorvane-9.9.9-next"');
      const asked = state.served.filter((line) => line === "GET /service-worker.js").length;
      await other.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
      await noticeSays(other, /^新しい版があります。/);
      await page.bringToFront();
      await noticeSays(page, /^新しい版があります。/);
      assert.ok(state.served.filter((line) => line === "GET /service-worker.js").length > asked);
      assert.equal(await noticeText(page), "新しい版があります。");
      assert.match(await noticeText(other), /^新しい版があります。.*変更を保存するか/);
      assert.equal(await page.$eval("#said", (p) => p.textContent), "新しい版があります。", "said once, in the live region");
      assert.equal(await other.$eval("#notice", (p) => getComputedStyle(p).position), "fixed");
      assert.equal(await tableTop(), before, "the notice moves nothing on the page");
      // A short notice over the offer leaves it standing: it shows again once that one has gone, unsaid.
      await openSave(page);
      await noticeSays(page, /を開きました/);
      await page.click("#notice-close");
      assert.equal(await noticeText(page), "新しい版があります。");
      assert.match(await page.$eval("#said", (p) => p.textContent), /を開きました/);
      await shot(other, "new-version");
      // Taken in the clean tab: it reloads into the new version; the tab with the change keeps it and says why it
      // waits, with no button left that would do nothing.
      await Promise.all([page.waitForNavigation({ timeout: 10000 }), page.click("#notice-action")]);
      await page.waitForSelector("body[data-core]", { timeout: 20000 });
      await noticeSays(other, /^新しい版に切り替わりました/);
      assert.equal(await shown(other, "notice-action"), false);
      assert.equal(await other.$eval("#save-state", (p) => p.classList.contains("unsaved")), true);
      assert.notEqual((await rows(other))[0], names[0], "the change is still there");
      // The change undone, nothing is unsaved: that tab reloads too.
      await other.bringToFront();
      await Promise.all([other.waitForNavigation({ timeout: 10000 }), other.click("#undo")]);
      await other.waitForSelector("body[data-core]", { timeout: 20000 });
      for (const tab of [page, other]) {
        const now = await tab.evaluate(async () => [await caches.keys(), (await navigator.serviceWorker.ready).waiting]);
        assert.deepEqual(now, [["sorvane-9.9.9-next"], null], "the new version's cache alone");
        assert.doesNotMatch(await noticeText(tab), /新しい版/);
      }
      await other.close();
    });

    // Network off: nothing answers at the page's address any more.
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    serving = false;

    await check("with the network off, a reload shows the page and it opens a save, and the demo", async () => {
      const before = state.served.length;
      await page.reload();
      await page.waitForSelector("body[data-core]", { timeout: 20000 });
      await page.click("#demo");
      await page.waitForFunction(() => document.getElementById("save-name").textContent === "demo-save.bin", {
        timeout: 10000,
      });
      assert.equal(await page.$eval("#error", (d) => d.open), false);
      await openSave(page);
      assert.deepEqual(await rows(page), names);
      assert.equal(state.served.length, before);
    });

    // A page opened with files, as a file manager opens them with the installed page: each is written into the
    // origin-private file system and its handle given to the page's launchQueue consumer.
    async function launchWith(files) {
      const launched = await newPage();
      await launched.evaluateOnNewDocument(() => {
        Object.defineProperty(window, "launchQueue", {
          configurable: true,
          value: { setConsumer: (consumer) => (window.launchConsumer = consumer) },
        });
      });
      await launched.goto(origin);
      await launched.waitForFunction(() => window.launchConsumer, { timeout: 20000 });
      await launched.evaluate(async (entries) => {
        const root = await navigator.storage.getDirectory();
        const handles = [];
        for (const [name, base64] of entries) {
          const handle = await root.getFileHandle(name, { create: true });
          const stream = await handle.createWritable();
          await stream.write(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
          await stream.close();
          handles.push(handle);
        }
        window.launchConsumer({ files: handles });
      }, files.map(([name, bytes]) => [name, bytes.toString("base64")]));
      return launched;
    }

    await check("files opened with the page: the .bin opens, writable in place; the .que goes to 書き込み", async () => {
      const launched = await launchWith([["launched.bin", demoSave()], ["dune.que", questFile()]]);
      await launched.waitForFunction(() => !document.getElementById("handed").hidden, { timeout: 10000 });
      assert.deepEqual(await rows(launched), names);
      assert.equal(await launched.$eval("#save-name", (p) => p.textContent), "launched.bin");
      assert.match(await launched.$eval("#handed", (p) => p.textContent), /^dune\.que を受け取りました。/);
      await shot(launched, "launched");
      await launched.click('#slots button[data-slot="2"][data-action="import"]');
      await answerYes(launched);
      await launched.waitForFunction((name) => document.querySelectorAll("td.name")[1].textContent === name, {
        timeout: 5000,
      }, QUEST_NAME);
      assert.equal(await shown(launched, "handed"), false);
      assert.equal(await shown(launched, "save-in-place"), true, "the launch's handle saves in place");
      await launched.close();
    });

    await check("a quest file opened with the page before any save waits for one, and its note follows the open", async () => {
      const launched = await launchWith([["alone.que", questFile()]]);
      await launched.waitForFunction(() => !document.getElementById("handed").hidden, { timeout: 10000 });
      const note = () => launched.$eval("#handed", (p) => p.textContent);
      assert.match(await note(), /^alone\.que を受け取りました。セーブデータを開くと、空きスロットに入れます。/);
      await openSave(launched);
      assert.equal(await note(), "alone.que を受け取りました。書き込むスロットの「書き込み」を押してください。",
        "no longer asks for the save that is open");
      await launched.close();
    });

    // A share is a navigation that posts a form of files to the manifest's share_target: files, [name, bytes].
    async function shareFiles(files) {
      const sharing = await newPage();
      await sharing.goto(origin);
      await sharing.waitForSelector("body[data-ready]", { timeout: 20000 });
      await Promise.all([
        sharing.waitForNavigation({ timeout: 10000 }),
        sharing.evaluate((entries) => {
          const form = document.createElement("form");
          Object.assign(form, { action: "share", method: "post", enctype: "multipart/form-data" });
          const input = Object.assign(document.createElement("input"), { type: "file", name: "files" });
          const list = new DataTransfer();
          for (const [name, base64] of entries)
            list.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
          input.files = list.files;
          form.append(input);
          document.body.append(form);
          form.submit();
        }, files.map(([name, bytes]) => [name, bytes.toString("base64")])),
      ]);
      return sharing;
    }

    await check("files shared to the page: the worker takes the POST and the page opens them", async () => {
      const sharing = await shareFiles([["shared.bin", demoSave()], ["shared.que", questFile()]]);
      await sharing.waitForFunction(() => !document.getElementById("handed").hidden, { timeout: 10000 });
      assert.equal(await sharing.$eval("#save-name", (p) => p.textContent), "shared.bin");
      assert.deepEqual(await rows(sharing), names);
      assert.equal(new URL(sharing.url()).search, "", "the address is the page's own again");
      await sharing.close();
    });

    await check("two quest files shared with no save open: both kept and named, then added once a save opens", async () => {
      const sharing = await shareFiles([["first.que", questFile(4401, "一つめ")], ["second.que", questFile(4402, "二つめ")]]);
      await sharing.waitForFunction(() => !document.getElementById("handed").hidden, { timeout: 10000 });
      assert.equal(await sharing.$eval("#handed", (p) => p.textContent),
        "2 個のクエストデータ (first.que、second.que) を受け取りました。セーブデータを開くと、空きスロットに入れます。");
      await shot(sharing, "shared-quests");
      const roomy = path.join(work, "room.bin");
      fs.writeFileSync(roomy, saveWithRoom());
      await (await sharing.$("#save-input")).uploadFile(roomy);
      await answerList(sharing); // the add's one question
      await sharing.waitForFunction(() => document.querySelectorAll("td.name")[5].textContent === "二つめ", {
        timeout: 10000,
      });
      assert.deepEqual(await rows(sharing), [...names.slice(0, 4), "一つめ", "二つめ"]);
      assert.equal(await shown(sharing, "handed"), false, "nothing left waiting");
      // And kept in the quest library.
      await sharing.click("#library-open");
      await sharing.waitForFunction(() => [...document.querySelectorAll("#library-list .library-file")]
        .filter((file) => /^(first|second)\.que$/.test(file.textContent)).length === 2, { timeout: 10000 });
      await sharing.close();
    });

    await check("a file is told by its size: a save named .que opens, a quest file named .bin is added", async () => {
      const launched = await launchWith([["looks-like-a-quest.que", saveWithRoom()], ["looks-like-a-save.bin", questFile()]]);
      await answerList(launched);
      await launched.waitForFunction((name) => document.querySelectorAll("td.name")[4].textContent === name, {
        timeout: 10000,
      }, QUEST_NAME);
      assert.equal(await launched.$eval("#save-name", (p) => p.textContent), "looks-like-a-quest.que");
      assert.equal(await launched.$eval("#error", (d) => d.open), false);
      await launched.close();
    });

    // The module's request blocked, a file of its name that is something else, and a module that does not start.
    const modules = [
      ["blocked", null],
      ["replaced by another script", "// some other script\n"],
      ["failing to start", "function SorvaneCore() { return Promise.reject(new Error('no start')); }\n"],
    ];
    for (const [what, script] of modules) {
      await check(`from its folder, the module ${what}: an alert says why and the open button is off`, async () => {
        const tab = await newPage();
        await tab.setRequestInterception(true);
        tab.on("request", (request) => {
          if (!request.url().endsWith("/sorvane-core.js")) request.continue();
          else if (script === null) request.abort();
          else request.respond({ status: 200, contentType: "text/javascript", body: script });
        });
        await tab.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
        await tab.waitForFunction(() => !document.getElementById("core-alert").hidden, { timeout: 20000 });
        const alert = await tab.$eval("#core-alert", (p) => ({
          role: p.getAttribute("role"),
          text: p.textContent,
          seen: p.offsetHeight > 0,
        }));
        assert.equal(alert.role, "alert");
        assert.equal(alert.seen, true);
        assert.match(alert.text, /sorvane-core\.js を読み込めなかった/);
        assert.match(alert.text, /index\.html と page\.js、sorvane-core\.js を同じフォルダに置いて/);
        assert.match(alert.text, /再読み込み/);
        const open = await tab.$eval("#open", (b) => [b.disabled, b.getAttribute("aria-describedby"), b.title]);
        assert.deepEqual(open.slice(0, 2), [true, "core-alert"]);
        assert.match(open[2], /sorvane-core\.js/);
        const demoOffered = await tab.$$eval("#demo-row, #demo-note", (ps) => ps.some((p) => p.offsetHeight > 0));
        assert.equal(demoOffered, false, "no demo offered that could not open");
        if (script === null) await shot(tab, "module-blocked");
        await tab.close();
      });
    }

    // The main script is a file of its own too: without it the open button the first script enabled would answer
    // nothing.
    await check("from its folder, the main script blocked: an alert says why and the open button is off", async () => {
      const tab = await newPage();
      await tab.setRequestInterception(true);
      tab.on("request", (request) => (request.url().endsWith("/page.js") ? request.abort() : request.continue()));
      await tab.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
      await tab.waitForFunction(() => !document.getElementById("core-alert").hidden, { timeout: 20000 });
      const alert = await tab.$eval("#core-alert", (p) => ({ text: p.textContent, seen: p.offsetHeight > 0 }));
      assert.equal(alert.seen, true);
      assert.match(alert.text, /page\.js を読み込めなかった/);
      assert.match(alert.text, /index\.html と page\.js、sorvane-core\.js を同じフォルダに置いて/);
      const open = await tab.$eval("#open", (b) => [b.disabled, b.getAttribute("aria-describedby"), b.title]);
      assert.deepEqual(open.slice(0, 2), [true, "core-alert"]);
      assert.match(open[2], /page\.js/);
      await tab.close();
    });

    await check("no error on the pages", async () => {
      assert.deepEqual(pageErrors, []);
    });
  } finally {
    if (serving) {
      server.closeAllConnections();
      server.close();
    }
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  return checksStatus();
}

runMain(main);
