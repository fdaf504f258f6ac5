// The open button works from the moment it is read. This script sits right after it and is all the browser runs
// before it first draws the page; the page's main script (page_start.js and the files before it) is read and run
// a moment later. A press in between is kept on the button and answered as soon as the main script starts
// (startOpenButton): the press still counts as the player's for the browser's file picker.
"use strict";
(function () {
  const open = document.getElementById("open");
  open.disabled = false;
  open.addEventListener("click", () => {
    if (!open.dataset.wired) open.dataset.pressed = "1";
  });
  document.body.dataset.ready = "1";
})();
