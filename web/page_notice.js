// The page's short notices: every change said once in the page's one polite live region (#said), and shown for a
// few seconds in a bar fixed over the page's end (#notice), which moves nothing on the page. A notice with an
// action stays until its button or its close is pressed. A standing notice (a new version, standNotice) stays the
// same way and comes back once a short notice shown over it has gone. While it shows, the page's end has room for
// it (--notice-height, page.css), so that a slot or a focused button is brought into view above it.

let noticeTimer = 0;
let noticeWatched = false;
// { key, sentence, action, closed }: the standing notice, or null; closed once the player has closed or used it.
let standing = null;
let standingShown = false;

// The notice's height, taken whenever it changes rather than at each notice: a notice costs no layout of its own.
function followNoticeHeight(entries) {
  const height = Math.ceil(entries[0].contentRect.height + 8);
  if (height > 8) document.documentElement.style.setProperty("--notice-height", height + "px");
}

function say(sentence) {
  const said = $("said");
  // The same sentence twice (two undos of one slot) is still a change for a screen reader.
  said.textContent = said.textContent === sentence ? sentence + "\u00a0" : sentence;
}

// action: { label, run } for a button beside the sentence, or nothing. Gives the notice's element.
function notify(sentence, action) {
  say(sentence);
  standingShown = false;
  return showNotice(sentence, action);
}

// The notice that stands until the player closes it or presses its button, said once. Named by key: the same key
// again only changes its words (unsaid), and once closed it does not come back; another key is a new notice.
function standNotice(key, sentence, action) {
  if (standing && standing.key === key) {
    const same = standing.sentence === sentence && !standing.action === !action;
    Object.assign(standing, { sentence, action });
    if (standing.closed || same) return;
  } else {
    standing = { key, sentence, action, closed: false };
    say(sentence);
  }
  // Not over a short notice still showing: it comes back once that one has gone.
  if (standingShown || $("notice").hidden) showStanding();
}

function showStanding() {
  standingShown = true;
  showNotice(standing.sentence, standing.action);
}

function showNotice(sentence, action) {
  const notice = $("notice");
  putSentence($("notice-text"), sentence);
  const button = $("notice-action");
  button.hidden = !action;
  button.textContent = action ? action.label : "";
  const run = standingShown ? () => standing.action.run() : action && action.run;
  button.onclick = action
    ? () => {
        closeNotice();
        run();
      }
    : null;
  notice.hidden = false;
  document.documentElement.classList.add("has-notice");
  if (!noticeWatched && typeof ResizeObserver === "function") {
    noticeWatched = true;
    new ResizeObserver(followNoticeHeight).observe(notice);
  }
  clearTimeout(noticeTimer);
  if (!action && !standingShown) noticeTimer = setTimeout(fadeNotice, 6000);
  return notice;
}

// Not while the player is on it (pointed at, or its × focused): the sentence is still being read.
function fadeNotice() {
  const notice = $("notice");
  if (notice.matches(":hover") || notice.contains(document.activeElement)) noticeTimer = setTimeout(fadeNotice, 2000);
  else closeNotice();
}

// Focus inside the notice goes to the open button rather than to the top of the page. A short notice gone, the
// standing one shows again; the standing one closed stays closed.
function closeNotice() {
  clearTimeout(noticeTimer);
  const notice = $("notice");
  const hadFocus = notice.contains(document.activeElement);
  if (standingShown) standing.closed = true;
  standingShown = false;
  if (standing && !standing.closed) showStanding();
  else {
    notice.hidden = true;
    document.documentElement.classList.remove("has-notice");
  }
  if (hadFocus) focusOn($("open"));
}

function startNotice() {
  $("notice-close").addEventListener("click", closeNotice);
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && !$("notice").hidden && !document.querySelector("dialog[open]")) closeNotice();
  });
}
