// Words that a line must not break inside where the browser's phrase breaking splits them (上|書き保存).

const wholeWords = /(上書き保存)/;

// The sentence into element, each such word in a span that keeps it on one line; the element's text is the
// sentence as it is.
function putSentence(element, sentence) {
  if (!wholeWords.test(sentence)) {
    element.textContent = sentence;
    return;
  }
  element.textContent = "";
  for (const part of sentence.split(wholeWords)) {
    if (!wholeWords.test(part)) {
      if (part) element.append(part);
      continue;
    }
    const word = document.createElement("span");
    word.className = "word";
    word.textContent = part;
    element.append(word);
  }
}

// The core's texts that the window shows too may say No.N for a slot: the page says スロット N, and leaves the
// window's words as they are.
const coreWordings = [[/No\.(\d+)とクエスト番号が重複しています。/g, "スロット $1 とクエスト番号が重複しています。"]];
function pageWording(sentence) {
  return coreWordings.reduce((words, [from, to]) => words.replace(from, to), sentence);
}
