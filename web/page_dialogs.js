// The page's questions and boxes: its own dialogs, worded as the window's, with only a button pressed as an answer.

// Gives the value of the button that closed the dialog, or "" when it was closed any other way (Escape, the
// browser's own close, a script's close()): only a button pressed is an answer, so nothing else is a Yes.
function showDialog(dialog) {
  return new Promise((resolve) => {
    const form = dialog.querySelector("form");
    let answer = "";
    const pressed = (event) => {
      answer = event.submitter ? event.submitter.value : "";
    };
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

function showError(caption, message, encrypted, more) {
  $("error-caption").textContent = caption;
  $("error-text").textContent = message;
  $("error-way").hidden = !encrypted;
  $("error-more").textContent = more || "";
  $("error-more").hidden = !more;
  return showDialog($("error"));
}

// The error box of the last step: the window's caption, code and sentence; for an encrypted save also the way on.
function showCoreError() {
  const message = cp932Text(core._sv_error());
  return showError(cp932Text(core._sv_error_caption()), message, message.startsWith("ErrorCode 0x00000200"), "");
}

// A question; true only for はい. more is a sentence of the page's own below the question, or empty.
async function ask(caption, message, more) {
  $("question-caption").textContent = caption;
  $("question-text").textContent = message;
  $("question-more").textContent = more || "";
  $("question-more").hidden = !more;
  return (await showDialog($("question"))) === "yes";
}

// The window's question of the last step, as the window words it.
function askCoreQuestion(more) {
  const name = text(core._sv_question_name());
  const message = cp932Text(core._sv_question_format())
    .replace("%d", String(core._sv_question_number()))
    .replace("%s", () => name);
  return ask(cp932Text(core._sv_question_caption()), message, more);
}

// Runs a step that may ask: first answered No, which writes nothing; after the user's Yes, again answered Yes.
async function runAskingStep(step, more) {
  if (step(0) === 1) return true;
  if (core._sv_failed()) {
    await showCoreError();
    return false;
  }
  if (!core._sv_asked() || !(await askCoreQuestion(more))) return false;
  if (step(1) === 1) return true;
  if (core._sv_failed()) await showCoreError();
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
