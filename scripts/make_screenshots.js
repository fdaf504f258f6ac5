// Takes the screenshots of the page's install sheet (the manifest's "screenshots"): the demo save open in the
// built page, in a desktop window (wide, 1280 x 800) and at a phone's width (narrow, 360 x 800), with the system's
// Chromium, then reduced to 64 colours with ImageMagick's convert (a third of the size: the page is a few flat
// colours). They are kept in web/ and copied by the build, so that the web zip stays the same from build to build
// and the build needs no browser; run this again (after `cmake --build --preset web`) when the page's look changes,
// and commit the two files.
//
//   node scripts/make_screenshots.js [PAGE_DIR [OUT_DIR]]   (default: build/web/web/page and web/)
"use strict";

const path = require("node:path");
const os = require("node:os");
const fs = require("node:fs");
const { execFileSync } = require("node:child_process");
const { pathToFileURL } = require("node:url");

const root = path.resolve(__dirname, "..");
const { launchChromium } = require(path.join(root, "tests/web/chromium.js"));

async function main() {
  const pageDir = path.resolve(process.argv[2] || path.join(root, "build/web/web/page"));
  const outDir = path.resolve(process.argv[3] || path.join(root, "web"));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "sorvane-shots-"));
  const saveFile = path.join(pageDir, "demo", "demo-save.bin");
  const browser = await launchChromium(work);
  try {
    for (const [name, width, height] of [["wide", 1280, 800], ["narrow", 360, 800]]) {
      const page = await browser.newPage();
      await page.setViewport({ width, height });
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
      await page.goto(pathToFileURL(path.join(pageDir, "index.html")).href);
      await page.waitForSelector("body[data-core]", { timeout: 20000 });
      await (await page.$("#save-input")).uploadFile(saveFile);
      await page.waitForFunction(() => {
        const cells = [...document.querySelectorAll("#slots tbody tr td.name")];
        return !document.getElementById("slots").hidden && cells.length === 6 && cells[5].textContent !== "";
      }, { timeout: 10000 });
      await page.evaluate(() => document.activeElement && document.activeElement.blur());
      const taken = path.join(work, name + ".png");
      await page.screenshot({ path: taken });
      execFileSync("convert", [taken, "+dither", "-colors", "64", "-strip", "PNG8:" + path.join(outDir, `screenshot-${name}.png`)]);
      await page.close();
    }
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
