// How near the page is to its floor (floor.html: FileReader, the six numbers and names, six rows), in the system's
// headless Chromium with the CPU slowed four times (a phone), both opened from their folders with the network off.
// Ten loads of each, alternating; the medians, each timed two ways. By the pages' own marks:
//   ready: from navigation to the open button working (body[data-ready] set),
//   open:  from the file chosen (its change event) to the end of the frame that draws the six rows (its layout and
//          paint included for both pages, whether the page lays them out before the frame or the frame does);
// and as a player sees it, watched from outside both pages the same way (nothing of either page's own read):
//   ready: from navigation (performance.timeOrigin) to the first frame in which the open button is there, enabled
//          and takes room on the page,
//   open:  from the file input's change event to the first frame in which the page's text holds all six names.
// Their ratios (and of their sum, ready and open), the first contentful paint of each, the same for a second visit
// of the page served from this machine, where its service worker serves it from its cache, when the page's module
// is loaded, how much of the page's JavaScript has not run once it is loaded (function coverage, as Lighthouse counts unused JavaScript), the embedded
// module's decode and compile, and the bytes. Each load opens the save as a first time: what the page keeps on the
// device is removed after it. It reports; it asserts only that both pages show the six quests,
// never a time.
//
//   node page_bench.js PAGE_DIR FLOOR_HTML FIGURES_FILE
//
// The figures replace this benchmark's part of FIGURES_FILE (the page test writes the rest).
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { DEMO, scriptArguments, launchChromium, demoSave, median, runMain } = require("./chromium.js");

const [pageDir, floorHtml, figuresFile] = scriptArguments("page_bench.js", ["PAGE_DIR", "FLOOR_HTML", "FIGURES_FILE"]);

const RUNS = 10;
const THROTTLING = 4;

// Runs in each page before its own scripts: notes when the open button starts working, when the module is loaded
// (the page's body[data-core]), and, from the change event of the file input (seen first, at the window) to the
// end of the frame after the six rows are written, the open.
function observe(lastName) {
  const marks = (window.__bench = {});
  new MutationObserver(() => {
    const body = document.body;
    if (!body) return;
    if (marks.ready === undefined && body.dataset.ready) marks.ready = performance.now();
    if (marks.core === undefined && body.dataset.core) marks.core = performance.now();
    if (marks.chosen !== undefined && marks.shown === undefined && !marks.waiting) {
      const rows = document.querySelectorAll("#slots tbody tr");
      if (rows.length === 6 && rows[5].cells[2] && rows[5].cells[2].textContent === lastName) {
        marks.waiting = true;
        // The frame's own callbacks run before its style, layout and paint; a task they post runs after them.
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => (marks.shown = performance.now());
          channel.port2.postMessage(0);
        });
      }
    }
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  window.addEventListener("change", () => (marks.chosen = performance.now()), { capture: true });
}

// Runs in each page before its own scripts, as a player watches it: once a frame from the start, whether the open
// button is there, enabled and takes room (ready), and once the save file is chosen (the input's change event,
// seen at the window before the page sees it), whether the page's text holds the six names (open). Each check
// runs in the frame's own callbacks, before it is drawn.
function watch(names) {
  const seen = (window.__seen = {});
  const ready = () => {
    const open = document.querySelector("#open");
    const box = open && !open.disabled && open.getBoundingClientRect();
    if (box && box.width > 0 && box.height > 0) seen.ready = performance.now();
    else requestAnimationFrame(ready);
  };
  requestAnimationFrame(ready);
  let checking = false;
  const shown = () => {
    const text = document.body ? document.body.innerText : "";
    if (names.every((name) => text.includes(name))) seen.shown = performance.now();
    else requestAnimationFrame(shown);
  };
  const check = () => {
    if (checking || seen.chosen === undefined || seen.shown !== undefined) return;
    checking = true;
    requestAnimationFrame(shown);
  };
  const all = { subtree: true, childList: true, characterData: true, attributes: true };
  new MutationObserver(check).observe(document, all);
  window.addEventListener(
    "change",
    (event) => {
      if (seen.chosen !== undefined || !event.target || event.target.id !== "save-input") return;
      seen.chosen = performance.now();
      check();
    },
    { capture: true }
  );
}

async function newTab(browser) {
  const tab = await browser.newPage();
  await tab.setOfflineMode(true);
  const session = await tab.createCDPSession();
  await session.send("Emulation.setCPUThrottlingRate", { rate: THROTTLING });
  return tab;
}

// One load and one open: the times, and the six rows as shown.
async function measure(browser, url, saveFile, waitCore, errors) {
  const tab = await newTab(browser);
  try {
    tab.on("pageerror", (error) => errors.push(String(error)));
    await tab.evaluateOnNewDocument(observe, DEMO[5][1]);
    await tab.evaluateOnNewDocument(watch, DEMO.map(([, name]) => name));
    await tab.goto(url);
    await tab.waitForFunction(() => window.__bench.ready !== undefined && window.__seen.ready !== undefined, {
      timeout: 20000,
    });
    if (waitCore) await tab.waitForFunction(() => window.__bench.core !== undefined, { timeout: 20000 });
    const input = await tab.$("#save-input");
    await input.uploadFile(saveFile);
    await tab.waitForFunction(() => window.__bench.shown !== undefined && window.__seen.shown !== undefined, {
      timeout: 20000,
    });
    const marks = await tab.evaluate(() => {
      const paint = performance.getEntriesByName("first-contentful-paint")[0];
      const controlled = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
      return Object.assign(window.__bench, { paint: paint ? paint.startTime : NaN, controlled, seen: window.__seen });
    });
    const rows = await tab.$$eval("#slots tbody tr", (trs) =>
      trs.map((tr) => [Number(tr.cells[1].textContent), tr.cells[2].textContent])
    );
    // What the page kept of this open on the device (its recent saves) would show the six names on the next load
    // before its open: each load opens the save as a first time.
    await tab.evaluate(async () => {
      const kept = indexedDB.databases ? await indexedDB.databases() : [];
      await Promise.all(
        kept.map(
          ({ name }) =>
            new Promise((resolve) => {
              const request = indexedDB.deleteDatabase(name);
              request.onsuccess = request.onerror = request.onblocked = resolve;
            })
        )
      );
    });
    return {
      ready: marks.ready,
      paint: marks.paint,
      core: marks.core,
      open: marks.shown - marks.chosen,
      seenReady: marks.seen.ready,
      seenOpen: marks.seen.shown - marks.seen.chosen,
      controlled: marks.controlled,
      rows,
    };
  } finally {
    await tab.close();
  }
}

// The page's folder served on this machine's own address, as the web zip's folder is served.
function serve(dir) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".webmanifest": "application/manifest+json" };
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, "http://x").pathname) || "index.html";
    const file = path.join(dir, name);
    const type = types[path.extname(name)] || (name.endsWith(".png") ? "image/png" : "");
    if (!type || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": type });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// A first visit, not counted, that leaves the page's worker active with its files cached.
async function installWorker(browser, url) {
  const tab = await browser.newPage();
  try {
    await tab.goto(url);
    await tab.evaluate(() => navigator.serviceWorker.ready.then((registration) => registration.active.state));
    await tab.waitForFunction(async () => (await navigator.serviceWorker.ready).active.state === "activated");
  } finally {
    await tab.close();
  }
}

// The share of each script's text that has not run once the page is ready and its module loaded, counted by
// functions as Lighthouse counts unused JavaScript.
async function unusedScript(browser, url) {
  const tab = await newTab(browser);
  try {
    await tab.evaluateOnNewDocument(observe, "");
    await tab.coverage.startJSCoverage({ resetOnNavigation: false, useBlockCoverage: false });
    await tab.goto(url);
    await tab.waitForFunction(() => window.__bench.core !== undefined, { timeout: 20000 });
    await new Promise((resolve) => setTimeout(resolve, 500));
    const entries = (await tab.coverage.stopJSCoverage()).filter((entry) => entry.url.startsWith("file:"));
    // index.html holds two scripts (the open button's first one and the page's own), named by their order.
    const seen = {};
    return entries.map((entry) => {
      const used = entry.ranges.reduce((sum, range) => sum + range.end - range.start, 0);
      const total = entry.text.length;
      const file = path.basename(new URL(entry.url).pathname);
      const count = entries.filter((other) => other.url === entry.url).length;
      seen[file] = (seen[file] || 0) + 1;
      return { name: count > 1 ? `${file} #${seen[file]}` : file, total, unused: total - used };
    });
  } finally {
    await tab.close();
  }
}

// The module embedded in sorvane-core.js as base64: its size, and the decode and compile in a throttled tab.
async function moduleCost(browser, script) {
  const found = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(script);
  if (!found) return null;
  const tab = await newTab(browser);
  try {
    const times = [];
    for (let i = 0; i < RUNS; i++) {
      times.push(
        await tab.evaluate(async (base64) => {
          const started = performance.now();
          const text = atob(base64);
          const bytes = new Uint8Array(text.length);
          for (let j = 0; j < text.length; j++) bytes[j] = text.charCodeAt(j);
          const decoded = performance.now();
          await WebAssembly.compile(bytes);
          return [decoded - started, performance.now() - decoded, bytes.length];
        }, found[1])
      );
    }
    return {
      wasm: times[0][2],
      base64: found[1].length,
      decode: median(times.map((t) => t[0])),
      compile: median(times.map((t) => t[1])),
    };
  } finally {
    await tab.close();
  }
}

// The lines of FIGURES_FILE that are not this benchmark's: its heading and the indented lines under it go.
function otherFigures(file) {
  if (!fs.existsSync(file)) return "";
  let ours = false;
  return fs
    .readFileSync(file, "utf8")
    .split("\n")
    .filter((line) => {
      if (line.startsWith("page against its floor")) ours = true;
      else if (!line.startsWith("  ")) ours = false;
      return !ours && line !== "";
    })
    .map((line) => line + "\n")
    .join("");
}

const ms = (value) => value.toFixed(1).padStart(6) + " ms";

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "sorvane-bench-"));
  const saveFile = path.join(work, "save.bin");
  fs.writeFileSync(saveFile, demoSave());
  const browser = await launchChromium(work);
  let status = 0;
  try {
    const pageUrl = pathToFileURL(path.join(pageDir, "index.html")).href;
    const floorUrl = pathToFileURL(path.resolve(floorHtml)).href;
    const errors = [];
    const page = [];
    const floor = [];
    // One load of each first, not counted: it warms what a second visit finds warm.
    await measure(browser, pageUrl, saveFile, true, errors);
    await measure(browser, floorUrl, saveFile, false, errors);
    for (let i = 0; i < RUNS; i++) {
      const order = i % 2 ? ["floor", "page"] : ["page", "floor"];
      for (const which of order) {
        if (which === "page") page.push(await measure(browser, pageUrl, saveFile, true, errors));
        else floor.push(await measure(browser, floorUrl, saveFile, false, errors));
      }
    }
    // Second visits of the page served, each in a tab of its own, with its worker serving it and the network off.
    const server = await serve(pageDir);
    const served = [];
    try {
      const servedUrl = `http://127.0.0.1:${server.address().port}/`;
      await installWorker(browser, servedUrl);
      await measure(browser, servedUrl, saveFile, true, errors);
      for (let i = 0; i < RUNS; i++) served.push(await measure(browser, servedUrl, saveFile, true, errors));
    } finally {
      server.closeAllConnections();
      server.close();
    }
    for (const run of [...page, ...floor, ...served]) assert.deepEqual(run.rows, DEMO, "the six quests shown");
    assert.ok(served.every((run) => run.controlled), "each second visit served by the page's worker");
    assert.deepEqual(errors, [], "no error on either page");

    const coverage = await unusedScript(browser, pageUrl);
    const moduleFile = path.join(pageDir, "sorvane-core.js");
    const cost = await moduleCost(browser, fs.readFileSync(moduleFile, "latin1"));

    const pick = (runs, key) => median(runs.map((run) => run[key]));
    const ready = [pick(page, "ready"), pick(floor, "ready")];
    const open = [pick(page, "open"), pick(floor, "open")];
    const both = (runs) => median(runs.map((run) => run.ready + run.open));
    const sum = [both(page), both(floor)];
    const seenReady = [pick(page, "seenReady"), pick(floor, "seenReady")];
    const seenOpen = [pick(page, "seenOpen"), pick(floor, "seenOpen")];
    const seenBoth = (runs) => median(runs.map((run) => run.seenReady + run.seenOpen));
    const seenSum = [seenBoth(page), seenBoth(floor)];
    const sizes = fs
      .readdirSync(pageDir)
      .filter((name) => /\.(html|css|js)$/.test(name))
      .map((name) => [name, fs.statSync(path.join(pageDir, name)).size]);
    const total = sizes.reduce((sum, [, size]) => sum + size, 0);
    const lines = [
      `page against its floor (Chromium ${await browser.version()}, headless, CPU ${THROTTLING}x slower,` +
        ` from the folder, median of ${RUNS})`,
      `  by the pages' own marks:`,
      `  ready (navigation to the open button working): page ${ms(ready[0])}, floor ${ms(ready[1])},` +
        ` ${(ready[0] / ready[1]).toFixed(2)}x`,
      `  open (file chosen to the six rows drawn):      page ${ms(open[0])}, floor ${ms(open[1])},` +
        ` ${(open[0] / open[1]).toFixed(2)}x`,
      `  ready and open (their sum, each run's):        page ${ms(sum[0])}, floor ${ms(sum[1])},` +
        ` ${(sum[0] / sum[1]).toFixed(2)}x`,
      `  as a player sees it, watched from outside both pages the same way:`,
      `  ready (navigation to the open button there, enabled and drawn):` +
        ` page ${ms(seenReady[0])}, floor ${ms(seenReady[1])}, ${(seenReady[0] / seenReady[1]).toFixed(2)}x`,
      `  open (change event to the six names in the page's text):     ` +
        ` page ${ms(seenOpen[0])}, floor ${ms(seenOpen[1])}, ${(seenOpen[0] / seenOpen[1]).toFixed(2)}x`,
      `  ready and open (their sum, each run's):                       ` +
        ` page ${ms(seenSum[0])}, floor ${ms(seenSum[1])}, ${(seenSum[0] / seenSum[1]).toFixed(2)}x`,
      `  first contentful paint:                        page ${ms(pick(page, "paint"))},` +
        ` floor ${ms(pick(floor, "paint"))}`,
      `  page's module loaded (navigation to body[data-core]): ${ms(pick(page, "core"))}`,
      `  second visit, served by its worker, by its own marks: ready ${ms(pick(served, "ready"))},` +
        ` open ${ms(pick(served, "open"))},` +
        ` ready and open ${ms(both(served))} (${(both(served) / sum[1]).toFixed(2)}x the floor's),`,
      `    first contentful paint ${ms(pick(served, "paint"))}, module loaded ${ms(pick(served, "core"))};`,
      `    as a player sees it: ready ${ms(pick(served, "seenReady"))}` +
        ` (${(pick(served, "seenReady") / seenReady[1]).toFixed(2)}x the floor's),` +
        ` open ${ms(pick(served, "seenOpen"))} (${(pick(served, "seenOpen") / seenOpen[1]).toFixed(2)}x),` +
        ` ready and open ${ms(seenBoth(served))} (${(seenBoth(served) / seenSum[1]).toFixed(2)}x)`,
      ...coverage.map(
        (c) =>
          `  ${c.name.padEnd(16)} not run once loaded: ${String(c.unused).padStart(7)}` +
          ` of ${String(c.total).padStart(7)} bytes (${((100 * c.unused) / c.total).toFixed(0)} %)`
      ),
    ];
    if (cost)
      lines.push(
        `  embedded module: ${cost.wasm} bytes of WebAssembly as ${cost.base64} of base64;` +
          ` decode ${cost.decode.toFixed(1)} ms, compile ${cost.compile.toFixed(1)} ms`
      );
    lines.push(
      `  ${sizes.map(([name, size]) => `${name} ${size}`).join(" + ")} = ${total} bytes;` +
        ` floor ${fs.statSync(floorHtml).size} bytes`
    );
    const figures = lines.join("\n") + "\n";
    console.log(figures);
    fs.writeFileSync(figuresFile, otherFigures(figuresFile) + figures);
  } catch (error) {
    console.error(error);
    status = 1;
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  return status;
}

runMain(main);
