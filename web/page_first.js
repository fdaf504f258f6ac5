// The open button works from the moment it is read. This script sits right after it and is all the browser runs
// before it first draws the page, which it draws at first with the header alone (page.css); the page's main script
// (page.js: page_start.js and the files before it) is deferred and runs a moment later. A press in between is kept
// on the button and answered as soon as the main script starts (startOpenButton): the press still counts as the
// player's for the browser's file picker. So are Ctrl+O and files dropped on the page meanwhile, which the browser
// would otherwise take for itself (its own file dialog; the dropped file shown in place of the page); Ctrl+S does
// nothing, as later. Without the main script nothing would answer: the page says so.
"use strict";
(function () {
  const open = document.getElementById("open");
  open.disabled = false;
  open.addEventListener("click", () => {
    if (!open.dataset.wired) open.dataset.pressed = "1";
  });
  document.addEventListener("keydown", (event) => {
    const key = event.key.toLowerCase();
    if (open.dataset.wired || !(event.ctrlKey || event.metaKey) || event.altKey || (key !== "o" && key !== "s")) return;
    event.preventDefault();
    if (key === "o" && !open.disabled) open.dataset.pressed = "1";
  });
  document.addEventListener("dragover", (event) => open.dataset.wired || event.preventDefault());
  document.addEventListener("drop", (event) => {
    if (open.dataset.wired) return;
    event.preventDefault();
    open.dropped = [...event.dataTransfer.files];
  });
  window.addEventListener(
    "error",
    (event) => {
      const script = event.target;
      if (!script || script.tagName !== "SCRIPT" || !/(^|\/)page\.js$/.test(script.getAttribute("src"))) return;
      const alert = document.getElementById("core-alert");
      alert.textContent =
        "このページの本体 page.js を読み込めなかったので、セーブデータを開けません。" +
        "index.html と page.js、sorvane-core.js を同じフォルダに置いて index.html を開き直すか、ページを再読み込みしてください。";
      alert.hidden = false;
      open.disabled = true;
      open.title = "page.js を読み込めないので、開けません";
      open.setAttribute("aria-describedby", "core-alert");
    },
    true
  );
  document.body.dataset.ready = "1";
})();
