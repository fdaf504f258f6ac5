// The page as an installed app, in the system's headless Chromium, served from this machine as from the web zip's
// folder: the manifest's fields and icons, no installability error, the worker active after one visit, a new
// version offered only while no change is unsaved, a reload with the server gone that still opens a save, files
// opened with the page (launchQueue) and shared to it (share_target), the page's policy, and from its folder, with
// the module's request blocked or the module not starting, the alert that says why nothing opens. Screenshots go
// to SHOTS_DIR for a person to look at.
//
//   node app_test.js PAGE_DIR SHOTS_DIR
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

const { SLOT_SIZE, DEMO, launchChromium, putQuest, demoSave, check, checksStatus, runMain } = require("./chromium.js");

const [pageDir, shotsDir] = process.argv.slice(2);
if (!pageDir || !shotsDir) {
  console.error("usage: node app_test.js PAGE_DIR SHOTS_DIR");
  process.exit(2);
}

const QUEST_NAME = "渡された砂丘";
function questFile() {
  const bytes = Buffer.alloc(SLOT_SIZE);
  putQuest(bytes, 0, 4321, QUEST_NAME);
  return bytes;
}

// The page's folder as a web server serves it. worker, when set, stands for the built worker: a new version.
function servePage(state) {
  const types = {
    ".html": "text/html",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
  };
  return new Promise((resolve) => {
    const server = http.createServer((request, response) => {
      state.served.push(request.method + " " + request.url);
      const name = path.basename(new URL(request.url, "http://x").pathname) || "index.html";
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
  const shot = (page, name) => page.screenshot({ path: path.join(shotsDir, name + ".png"), fullPage: true });

  try {
    const page = await newPage();
    await page.goto(origin);
    await page.waitForSelector("body[data-core]", { timeout: 20000 });
    const cdp = await page.createCDPSession();

    await check("the manifest: names, scope, standalone, colours, icons of 192 and 512 px, one maskable", async () => {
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
      const accepted = manifest.file_handlers.flatMap((handler) => Object.values(handler.accept).flat());
      assert.deepEqual(accepted.sort(), [".bin", ".que"]);
      assert.deepEqual(
        [manifest.share_target.method, manifest.share_target.enctype, manifest.share_target.params.files[0].name],
        ["POST", "multipart/form-data", "files"]
      );
    });

    await check("after one visit the worker is active and keeps the page, module, manifest and icons", async () => {
      const kept = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const names = await caches.keys();
        const cache = await caches.open(names[0]);
        const urls = (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
        return { state: registration.active.state, names, urls };
      });
      assert.equal(kept.state, "activated");
      assert.equal(await shown(page, "update"), false, "a first visit has no older version to replace");
      assert.equal(kept.names.length, 1);
      assert.match(kept.names[0], /^sorvane-\d+\.\d+\.\d+-[0-9a-f]{16}$/);
      const files = ["icon-192.png", "icon-512.png", "icon-maskable-512.png", "index.html", "manifest.webmanifest"];
      assert.deepEqual(kept.urls, [...files, "sorvane-core.js"].map((name) => "/" + name));
    });

    await check("the policy: no JavaScript eval, only the sources the page uses", async () => {
      const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (meta) => meta.content);
      const directives = policy.split(";").map((d) => d.trim().replace(/'sha256-[^']+'/g, "HASH"));
      assert.deepEqual(directives, [
        "default-src 'none'",
        "script-src 'self' HASH HASH 'wasm-unsafe-eval'", // the open button's first script and the page's own
        "style-src HASH",
        "img-src 'self' data:",
        "manifest-src 'self'",
        "connect-src 'self' data:",
      ]);
    });

    await check("installable: Chromium finds no installability error", async () => {
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
    });

    await check("a new version is offered only with no change unsaved, and its button reloads into it", async () => {
      await page.reload();
      await page.waitForSelector("body[data-core]", { timeout: 20000 });
      assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true, "served by the worker");
      state.worker = (text) => text.replace(/const CACHE = "[^"]*"/, 'const CACHE = "sorvane-9.9.9-next"');
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await page.waitForFunction(() => !document.getElementById("update").hidden, { timeout: 10000 });
      assert.equal(await page.$eval("#update", (p) => p.textContent.startsWith("新しい版があります")), true);
      await shot(page, "new-version");
      await openSave(page);
      await page.click('#slots button[data-slot="1"][data-action="clear"]');
      await answerYes(page);
      await page.waitForFunction(() => document.getElementById("save-state").classList.contains("unsaved"));
      await page.waitForFunction(() => document.getElementById("update").hidden, { timeout: 5000 });
      await page.reload(); // the change is given up at the browser's question
      await page.waitForSelector("body[data-core]", { timeout: 20000 });
      await page.waitForFunction(() => !document.getElementById("update").hidden, { timeout: 10000 });
      await Promise.all([page.waitForNavigation({ timeout: 10000 }), page.click("#update-reload")]);
      await page.waitForSelector("body[data-core]", { timeout: 20000 });
      const now = await page.evaluate(async () => [await caches.keys(), (await navigator.serviceWorker.ready).waiting]);
      assert.deepEqual(now, [["sorvane-9.9.9-next"], null], "the new version's cache alone");
      assert.equal(await shown(page, "update"), false);
    });

    // Network off: nothing answers at the page's address any more.
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    serving = false;

    await check("with the network off, a reload shows the page and it opens a save", async () => {
      const before = state.served.length;
      await page.reload();
      await page.waitForSelector("body[data-core]", { timeout: 20000 });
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
      assert.match(await note(), /^alone\.que を受け取りました。セーブデータを開いてから/);
      await openSave(launched);
      assert.equal(await note(), "alone.que を受け取りました。書き込むスロットの「書き込み」を押してください。",
        "no longer asks for the save that is open");
      await launched.close();
    });

    await check("files shared to the page: the worker takes the POST and the page opens them", async () => {
      const sharing = await newPage();
      await sharing.goto(origin);
      await sharing.waitForSelector("body[data-ready]", { timeout: 20000 });
      // A share is a navigation that posts a form of files to the manifest's share_target.
      await Promise.all([
        sharing.waitForNavigation({ timeout: 10000 }),
        sharing.evaluate(
          (save, quest) => {
            const form = document.createElement("form");
            Object.assign(form, { action: "share", method: "post", enctype: "multipart/form-data" });
            const input = Object.assign(document.createElement("input"), { type: "file", name: "files" });
            const files = new DataTransfer();
            const bytes = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
            files.items.add(new File([bytes(save)], "shared.bin"));
            files.items.add(new File([bytes(quest)], "shared.que"));
            input.files = files.files;
            form.append(input);
            document.body.append(form);
            form.submit();
          },
          demoSave().toString("base64"),
          questFile().toString("base64")
        ),
      ]);
      await sharing.waitForFunction(() => !document.getElementById("handed").hidden, { timeout: 10000 });
      assert.equal(await sharing.$eval("#save-name", (p) => p.textContent), "shared.bin");
      assert.deepEqual(await rows(sharing), names);
      assert.equal(new URL(sharing.url()).search, "", "the address is the page's own again");
      await sharing.close();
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
        assert.match(alert.text, /index\.html と sorvane-core\.js を同じフォルダに置いて/);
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
