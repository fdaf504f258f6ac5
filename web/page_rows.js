// The six slots: their rows, and the steps on one slot (書き出し, 書き込み, 削除).

const actionNames = { clear: "を削除", export: "を書き出し", import: "に書き込み", move: "を移動・入れ替え" };

function button(label, slot, action, enabled) {
  const b = document.createElement("button");
  b.type = "button";
  b.textContent = label;
  b.dataset.slot = String(slot);
  b.dataset.action = action;
  b.setAttribute("aria-label", `スロット ${slot} ${actionNames[action]}`);
  b.disabled = !enabled;
  return b;
}

function cell(row, className, label, content) {
  const c = row.insertCell();
  if (className) c.className = className;
  if (label) c.dataset.label = label;
  c.textContent = content;
  return c;
}

// The six rows are made once, before a save is opened (see warmUp), and only filled after: an open or a step
// then changes the cells that differ and lays out no new rows.
function slotRows() {
  const body = $("slots").tBodies[0];
  if (body.rows.length !== 6) {
    body.textContent = "";
    for (let slot = 1; slot <= 6; slot++) {
      const row = body.insertRow();
      row.dataset.slot = String(slot);
      // The slot's number heads its row.
      const head = document.createElement("th");
      head.scope = "row";
      head.className = "slot";
      head.dataset.label = "スロット";
      head.textContent = slot + ".";
      row.append(head);
      cell(row, "number", "クエスト番号", "");
      cell(row, "name", "クエスト名", "");
      // 削除 last and apart, so that it is not taken for 書き出し. On, as for a slot that holds a quest (most of a
      // save's slots): the first open then changes only the buttons of its empty slots. 書き出し, not 保存: a
      // slot goes out as a quest file, and 上書き保存 is the save's own.
      cell(row, "actions", "", "").append(
        button("書き出し", slot, "export", true),
        button("書き込み", slot, "import", true),
        moveButton(slot),
        button("削除", slot, "clear", true)
      );
    }
  }
  return body.rows;
}

function setText(element, value) {
  if (element.textContent !== value) putSentence(element, value);
}

function showSlots() {
  const rows = slotRows();
  for (let slot = 1; slot <= 6; slot++) {
    const number = core._sv_slot_number(slot);
    const name = text(core._sv_slot_name(slot));
    const empty = number === 0 && !name;
    const cells = rows[slot - 1].cells;
    setText(cells[1], String(number));
    setText(cells[2], empty ? "空き" : name);
    cells[2].classList.toggle("empty", empty);
    // An empty slot (number 0) has nothing to export or clear, as in the window.
    for (const b of cells[3].children) b.disabled = b.dataset.action !== "import" && number === 0;
  }
  showUnseen();
  $("slots").hidden = false;
  showSaveName();
  showSaveState();
  showLibraryList(); // the slots that hold the library's quest numbers
}

const rowButton = (slot, action) => $("slots").querySelector(`button[data-slot="${slot}"][data-action="${action}"]`);

// Back to the slot's button that started the step, which may have been disabled by it.
function focusRowButton(slot, action) {
  if (!focusOn(rowButton(slot, action))) focusOn(rowButton(slot, "import"));
}

function exportSlot(slot) {
  const name = text(core._sv_export_name(slot));
  const path = "/export/" + name;
  if (withText(path, (p) => core._sv_export(slot, p)) !== 1) {
    if (core._sv_failed()) return showCoreError().then(() => focusRowButton(slot, "export"));
    return;
  }
  const bytes = readFile(path);
  removeFile(path);
  if (bytes) {
    download(name, bytes);
    keepQuestFiles([{ name, bytes }]);
    notify(`スロット ${slot} を ${name} に書き出しました。`);
  }
  focusRowButton(slot, "export");
}

const holdsQuest = (slot) => core._sv_slot_number(slot) !== 0 || !!text(core._sv_slot_name(slot));

// The page's own addition to the window's question: which slot is written and what it holds now.
function slotNow(slot) {
  if (!holdsQuest(slot)) return `スロット ${slot} に書き込みます。スロット ${slot} は今は空きです。`;
  const now = questName(core._sv_slot_number(slot), text(core._sv_slot_name(slot)));
  return `スロット ${slot} に書き込みます。今のスロット ${slot}：${now}は置き換わります。`;
}

// A refusal of a quest file whose number another slot holds offers that slot's replacement instead: gives that
// slot when the player takes it, else 0.
async function refuseQuest(file, more) {
  const holding = core._sv_holding_slot();
  const where = holding ? `${file.name} のクエスト番号は、スロット ${holding} にあります。` : "";
  const answer = await showCoreError(file, [more, where].filter(Boolean).join("\n"),
    holding ? `スロット ${holding} を置き換える` : "");
  return answer === "other" ? holding : 0;
}

// Gives whether the quest file was written (into the slot, or into the one the player chose to replace instead).
async function importInto(slot, file) {
  const path = "/quest/" + file.name;
  await handOver(path, file);
  let replace = 0;
  const done = await runAskingStep((answer) => withText(path, (p) => core._sv_import(slot, p, answer)), {
    more: slotNow(slot),
    keep: holdsQuest(slot),
    refused: async () => (replace = await refuseQuest(file, "")),
  });
  removeFile(path);
  if (done) {
    changed(slot, `スロット ${slot} に ${file.name} を書き込みました。`);
    focusRowButton(slot, "import");
    return true;
  }
  if (replace) return importInto(replace, file);
  focusRowButton(slot, "import");
  return false;
}

async function clearSlot(slot) {
  const more = `スロット ${slot}：${questName(core._sv_slot_number(slot), text(core._sv_slot_name(slot)))}を削除します。`;
  if (await runAskingStep((answer) => core._sv_clear(slot, answer), { more, keep: true }))
    changed(slot, `スロット ${slot} を削除しました。`);
  // 削除 is off once the slot is empty: then its 書き込み.
  focusRowButton(slot, "clear");
}

// After a write into the module's save: a step to go back to, the slots shown again, the change said and the
// changed row in view. The focus stays where the player works (the caller's): the way to keep the change is in the
// bar, always in view.
function changed(slot, sentence) {
  recordChange();
  notify(sentence);
  showSlots();
  rowIntoView(slot);
}

function rowIntoView(slot) {
  const row = slot && $("slots").querySelector(`tbody tr[data-slot="${slot}"]`);
  if (row) row.scrollIntoView({ block: "nearest" });
}

let importSlot = 0;
