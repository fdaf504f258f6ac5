// The page's questions and boxes: its own dialogs, worded as the window's, with only a button pressed as an answer.

// Gives the value of the button that closed the dialog, or "" when it was closed any other way (Escape, the
// browser's own close, a script's close()): only a button pressed is an answer, so nothing else is a Yes. The
// button of value focused takes the focus as the dialog opens.
function showDialog(dialog, focused) {
  return new Promise((resolve) => {
    const form = dialog.querySelector("form");
    let answer = "";
    const pressed = (event) => {
      answer = event.submitter ? event.submitter.value : "";
    };
    for (const b of form.querySelectorAll("button")) b.autofocus = b.value === focused;
    form.addEventListener("submit", pressed);
    dialog.addEventListener(
      "close",
      () => {
        form.removeEventListener("submit", pressed);
        resolve(answer);
      },
      { once: true }
    );
    dialog.returnValue = "";
    try {
      dialog.showModal();
    } catch (error) {
      form.removeEventListener("submit", pressed);
      resolve("");
    }
  });
}

// The core's code before its sentence ("ErrorCode 0x…" and an empty line): the box leads with the sentence.
const codeFirst = /^(ErrorCode 0x[0-9A-Fa-f]+)\n\n([\s\S]+)$/;

// A box; other, when given, is the label of a second way on beside OK, whose press gives "other". A code that
// leads the message goes last, smaller: it is for a bug report.
function showError(caption, message, encrypted, more, other) {
  const split = codeFirst.exec(message);
  $("error-caption").textContent = caption;
  putSentence($("error-text"), split ? split[2] : message);
  $("error-code").textContent = split ? split[1] : "";
  $("error-code").hidden = !split;
  $("error-way").hidden = !encrypted;
  putSentence($("error-more"), more || "");
  $("error-more").hidden = !more;
  $("error-other").textContent = other || "";
  $("error-other").hidden = !other;
  // Read out as the box opens: every sentence shown, and none that is hidden.
  const said = ["error-text", encrypted && "error-way", more && "error-more", split && "error-code"]
    .filter(Boolean)
    .join(" ");
  $("error").setAttribute("aria-describedby", said);
  return showDialog($("error"), "ok");
}

// The window's captions are English; the page is Japanese throughout.
const captions = { "File Open Error!": "ファイルを開けません", "Error!": "エラー" };
const captionOf = (caption) => captions[caption] || caption;

const byteCount = (size) => size.toLocaleString("en-US");

// A file of the wrong size, named with the size it has and the size it must have.
function sizeSentence(file, quest) {
  const what = quest ? "クエストデータ" : "セーブデータ";
  const expected = quest ? "26,640" : "462,848";
  return `${file.name} は ${byteCount(file.size)} バイトです。${what}は ${expected} バイトです。`;
}

// The error box of the last step: the window's code and sentence under a Japanese caption; for an encrypted save
// also the way on; for a file of the wrong size its name and sizes. file: the file the step read, if any; more:
// the page's own sentence; other: as for showError.
function showCoreError(file, more, other) {
  const message = pageWording(cp932Text(core._sv_error()));
  const code = core._sv_error_code();
  const sizes = file && (code === 0x300 || code === 0xd00) ? sizeSentence(file, code === 0xd00) : "";
  // A write that could not put a file back names it: the only copy of its former content is elsewhere.
  const left = text(core._sv_left_changed());
  const below = [more, sizes, left && `元に戻せなかったファイル：${left}`].filter(Boolean).join("\n");
  return showError(captionOf(cp932Text(core._sv_error_caption())), message, code === 0x200, below, other);
}

// A question; true only for はい. more is a sentence of the page's own below the question, or empty. keep: the
// question is one whose はい loses a quest, so いいえ is focused and Enter keeps the save (Y still answers はい).
async function ask(caption, message, more, keep) {
  $("question-caption").textContent = caption;
  putSentence($("question-text"), message);
  putSentence($("question-more"), more || "");
  $("question-more").hidden = !more;
  return (await showDialog($("question"), keep ? "no" : "yes")) === "yes";
}

const questName = (number, name) => `クエスト番号 ${number}「${name}」`;

// The window's question of the last step, as the window words it; an add's names every change, a line a slot.
function askCoreQuestion(more, keep) {
  const close = cp932Text(core._sv_question_format());
  const count = core._sv_change_count();
  let message;
  if (count > 0) {
    const lines = [];
    // An add writes only empty slots.
    for (let i = 0; i < count; i++)
      lines.push(
        `スロット ${core._sv_change_slot(i)}：${questName(core._sv_change_number(i), text(core._sv_change_name(i)))}` +
          "（空きスロットへ）"
      );
    message = lines.join("\n") + "\n\n" + close;
  } else {
    const name = text(core._sv_question_name());
    message = close.replace("%d", String(core._sv_question_number())).replace("%s", () => name);
  }
  // As the window: a write that keeps no backup says so after the question.
  const warning = cp932Text(core._sv_question_warning());
  if (warning) message += "\n\n" + warning;
  return ask(cp932Text(core._sv_question_caption()), message, more, keep);
}

// Runs a step that may ask: first answered No, which writes nothing; after the user's Yes, again answered Yes.
// options: more and keep for the question (see ask), and refused, what tells the player of a refusal (by default
// the core's box).
async function runAskingStep(step, options) {
  const { more = "", keep = false, refused = () => showCoreError() } = options || {};
  if (step(0) === 1) return true;
  if (core._sv_failed()) {
    await refused();
    return false;
  }
  if (!core._sv_asked() || !(await askCoreQuestion(more, keep))) return false;
  if (step(1) === 1) return true;
  if (core._sv_failed()) await refused();
  return false;
}

function answerByKey(event) {
  if (event.repeat || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
  const key = event.key.toLowerCase();
  const value = key === "y" ? "yes" : key === "n" ? "no" : "";
  if (!value) return;
  event.preventDefault();
  $("question").querySelector(`button[value="${value}"]`).click();
}
