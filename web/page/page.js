// SPDX-License-Identifier: MIT
// The window's behaviour in the page: the keys and focus of the desktop
// window, one column where its geometry does not fit, and the two buttons,
// which hand the fields' texts to the module and show what its actions wrote.
'use strict';

const form = document.getElementById('Form1');
const fields = ['Edit1', 'Edit2', 'Edit3'].map((id) => document.getElementById(id));
const resultLine = document.getElementById('Label4');
const tabStops = [...form.querySelectorAll('input, button')];
const errorBox = document.getElementById('ErrorBox');
const errorText = document.getElementById('ErrorBox-text');

// The window's geometry holds where the page is as wide as the window and
// every control fits its place: no line reaching past the page's edge (the
// browser's serif face may run wider than the window's), no
// caption cut in its button, no two controls on each other (the result line
// runs on under the picture by design). Elsewhere (a phone held upright, a
// large zoom, larger text or wider spacing) the controls flow in one column
// in the page's order, which is the reading order. Never scaled down: the
// text stays as large as the user made it.
// The class sits on the page's root. Until the first arrangement, the style
// sheet itself starts a page narrower than the window in one column (for
// the root without the class "arranged"), so that a phone never draws the
// window's geometry first, whenever this script comes.
const pageRoot = document.documentElement;
const clientWidth = Number(pageRoot.dataset.clientWidth);
function designFits() {
  if (pageRoot.clientWidth < clientWidth) return false;
  const edge = form.getBoundingClientRect().right;
  const placed = [...form.children].filter((element) => !element.hidden && element !== resultLine)
    .map((element) => [element, element.getBoundingClientRect()]);
  const overlap = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5
    && Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
  return placed.every(([element, box], index) => box.right <= edge
    && (element.localName !== 'button' || element.scrollWidth <= element.clientWidth)
    && placed.slice(index + 1).every(([, other]) => !overlap(box, other)));
}
function arrange() {
  pageRoot.classList.remove('flow');
  pageRoot.classList.add('arranged');
  pageRoot.classList.toggle('flow', !designFits());
}
// Arranged first in the frame that draws the page, before it is drawn: not
// here, where measuring would lay the page out before its first result.
let arrangeFrame = requestAnimationFrame(arrange);
addEventListener('resize', arrange);
// Text that changes size later (a font arriving, a text-spacing style) is
// measured again in the next frame.
const textSizes = new ResizeObserver(() => {
  cancelAnimationFrame(arrangeFrame);
  arrangeFrame = requestAnimationFrame(arrange);
});
for (const element of form.children) if (element !== resultLine) textSizes.observe(element);

// The module's answers to a press (see web/src/webform.cpp).
const RESULT_WRITTEN = 1;
const FAILED = 2;
const EDIT1_CLEARED = 4;

const encoder = new TextEncoder();
const decoder = new TextDecoder();

function readText(module, pointer) {
  const heap = module.HEAPU8;
  let end = pointer;
  while (heap[end] !== 0) end += 1;
  return decoder.decode(heap.subarray(pointer, end));
}

// Typed numbers are ASCII: copied byte by byte, which spares the encoder's
// new buffer (the larger part of a press's time).
function writeText(module, text, allocate) {
  if (/^[\0-\x7f]*$/.test(text)) {
    const pointer = allocate(text.length);
    const heap = module.HEAPU8;
    for (let index = 0; index < text.length; index += 1) heap[pointer + index] = text.charCodeAt(index);
    return pointer;
  }
  const bytes = encoder.encode(text);
  const pointer = allocate(bytes.length);
  module.HEAPU8.set(bytes, pointer);
  return pointer;
}

const moduleReady = loadPytagoras().then((module) => {
  const { decimal, thousand } = pageSeparators;
  const path = writeText(module, new URL('pytagoras.wasm', location.href).pathname + '\0',
    (bytes) => module._malloc(bytes));
  module._pytagoras_start(decimal.codePointAt(0), thousand.codePointAt(0), path);
  module._free(path);
  document.getElementById('ErrorBox-title').textContent = readText(module, module._pytagoras_title());
  return module;
});

// One press of a button: its action runs in the module on the fields' texts
// as they are now; then the page shows what the action wrote, announces the
// result line if the press wrote it, and opens the error box if it failed.
function press(module, handler, button) {
  fields.forEach((field, index) => {
    writeText(module, field.value, (bytes) => module._pytagoras_field(index, bytes));
  });
  const outcome = handler === 'Button1Click' ? module._pytagoras_solve() : module._pytagoras_clear();
  fields.forEach((field, index) => {
    if (outcome & (EDIT1_CLEARED << index)) field.value = '';
  });
  if (outcome & RESULT_WRITTEN) showResult(readText(module, module._pytagoras_caption()));
  if (outcome & FAILED) showError(readText(module, module._pytagoras_error_text()), button);
}

// The result line is a live region, and each result is read, also one
// whose text is the one shown: Orca drops an inserted text that repeats the
// last one it was told of, and Chromium ignores a text node replaced by one
// of the same text. So a repeated result first changes a hidden live region
// of blanks (#ResultRepeat: one no-break space or two, which a screen reader
// announces as nothing, and which stays, so that a reader that is behind
// still finds it), and comes two frames later as a new paragraph, reported
// apart.
const resultRepeat = document.getElementById('ResultRepeat');
let resultFrame = 0;
function showResult(text) {
  cancelAnimationFrame(resultFrame);
  const write = () => {
    const paragraph = document.createElement('p');
    paragraph.textContent = text;
    resultLine.replaceChildren(paragraph);
  };
  if (resultLine.textContent !== text) {
    write();
    return;
  }
  resultRepeat.textContent = resultRepeat.textContent === '\u00a0' ? '\u00a0\u00a0' : '\u00a0';
  resultFrame = requestAnimationFrame(() => { resultFrame = requestAnimationFrame(write); });
}

// A module that cannot start (a host that refuses WebAssembly, a browser
// without it) leaves the buttons without an action: the user is told so at
// once and at each press, never left with a dead button.
function showModuleMissing(error) {
  console.error(error);
  showNotice('ModuleNotice', 'Kalkulačka sa nedá spustiť: jej modul sa nepodarilo načítať.', [['Zavrieť', () => {}]]);
}
moduleReady.catch(showModuleMissing);

function click(button) {
  if (errorBox.open) return;
  moduleReady.then((module) => press(module, button.dataset.click, button), showModuleMissing);
}

// The error box: modal, its text with its line breaks, OK goes on with the
// focus back where it was; a page cannot end itself, so Cancel (also Escape)
// starts the calculator again as a new program would.
let focusBeforeError = null;
function showError(text, button) {
  focusBeforeError = button;
  const message = text.replace(/\r\n?/g, '\n');
  // The user's text as the message quotes it (the module reads a field up to
  // a NUL), isolated for direction: nothing in it reorders the box's words.
  const quoted = fields.map((field) => `"${field.value.split('\0')[0]}"`)
    .filter((quote) => message.includes(quote))
    .sort((a, b) => message.indexOf(a) - message.indexOf(b) || b.length - a.length)[0];
  if (quoted) {
    const at = message.indexOf(quoted) + 1;
    const isolated = document.createElement('bdi');
    isolated.textContent = quoted.slice(1, -1);
    errorText.replaceChildren(message.slice(0, at), isolated, message.slice(at + quoted.length - 2));
  } else {
    errorText.textContent = message;
  }
  // Opened as a box beside the window, whose controls all become inert but
  // the button pressed: screen readers then read the box as the focus enters
  // it from that button, its title and whole message, then the focused
  // button. (Opened modal, the button leaves Firefox's accessibility tree
  // with the window before the focus moves, and Orca moves into the box
  // without a word but the button's.) The button pressed takes no clicks and
  // no focus while the box is open, and Tab goes round the box.
  errorBox.show();
  setBehindErrorBoxInert(true);
  // Only the message scrolls, from its start; the keyboard reaches it when
  // it is longer than the box.
  errorText.scrollTop = 0;
  if (errorText.scrollHeight > errorText.clientHeight) errorText.tabIndex = 0;
  else errorText.removeAttribute('tabindex');
  document.getElementById('ErrorBox-ok').focus({ preventScroll: true });
}
// Everything outside the box, as a modal box makes it (no clicks, no focus,
// out of the accessibility tree), but the button pressed and what holds it.
function setBehindErrorBoxInert(inert, root = document.body) {
  for (const element of root.children) {
    if (element === errorBox || element === focusBeforeError) continue;
    if (element.contains(focusBeforeError)) setBehindErrorBoxInert(inert, element);
    else element.inert = inert;
  }
}
function closeError() {
  errorBox.close();
  setBehindErrorBoxInert(false);
}
document.getElementById('ErrorBox-ok').addEventListener('click', () => {
  closeError();
  focusBeforeError?.focus();
});
function restart() {
  closeError();
  location.reload();
}
document.getElementById('ErrorBox-cancel').addEventListener('click', restart);
// A click beside the buttons (the box's text, or the window behind it) leaves
// the focus where it is, so Enter still chooses OK.
errorBox.addEventListener('mousedown', (event) => {
  if (!event.target.closest('button')) event.preventDefault();
});
errorBox.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && noModifier(event)) {
    event.preventDefault();
    restart();
  } else if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) {
    const stops = [...errorBox.querySelectorAll('button, [tabindex="0"]')];
    const edge = event.shiftKey ? stops[0] : stops[stops.length - 1];
    if (event.target === edge) {
      event.preventDefault();
      (event.shiftKey ? stops[stops.length - 1] : stops[0]).focus();
    }
  }
});

// A click on a caption, the picture or the window's ground leaves the focus
// where it is, as in the desktop window.
form.addEventListener('mousedown', (event) => {
  if (!event.target.closest('input, button') || errorBox.open) event.preventDefault();
});

// Keys. Enter presses a focused button when it is released, and only if its
// press went to the same button with no modifier (so the Enter that closes
// the error box does not press the button the focus returns to).
const noModifier = (event) => !event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey;
let enterPressedOn = null;
document.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') enterPressedOn = noModifier(event) ? event.target : null;
}, true);

function moveFocus(from, step) {
  const index = tabStops.indexOf(from);
  tabStops[(index + step + tabStops.length) % tabStops.length].focus();
}

for (const button of form.querySelectorAll('button[data-click]')) {
  button.addEventListener('click', () => click(button));
  button.addEventListener('keydown', (event) => {
    if (!noModifier(event)) return;
    const step = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 }[event.key];
    if (event.key === 'Enter') {
      event.preventDefault();
    } else if (step) {
      event.preventDefault();
      moveFocus(button, step);
    }
  });
  button.addEventListener('keyup', (event) => {
    if (event.key === 'Enter' && noModifier(event) && enterPressedOn === button) click(button);
    if (event.key === 'Enter') enterPressedOn = null;
  });
}

// Tab goes round the window's controls, as in the desktop window.
form.addEventListener('keydown', (event) => {
  if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
  const edge = event.shiftKey ? tabStops[0] : tabStops[tabStops.length - 1];
  if (event.target === edge) {
    event.preventDefault();
    moveFocus(edge, event.shiftKey ? -1 : 1);
  }
});

// A field's whole text is selected when the field is entered: at once by the
// keyboard, at the release of the mouse button by a click; and when Enter is
// released in it.
for (const field of fields) {
  let enteredByMouse = false;
  let selectedOnEntry = false;
  field.addEventListener('mousedown', (event) => {
    if (event.button === 0 && document.activeElement !== field) enteredByMouse = true;
  });
  field.addEventListener('focus', () => {
    if (!enteredByMouse) {
      field.select();
      selectedOnEntry = true;
    }
  });
  field.addEventListener('mouseup', (event) => {
    if (event.button === 0 && !selectedOnEntry) {
      field.select();
      selectedOnEntry = true;
    }
    enteredByMouse = false;
  });
  field.addEventListener('blur', () => {
    selectedOnEntry = false;
    enteredByMouse = false;
  });
  field.addEventListener('keyup', (event) => {
    if (event.key === 'Enter') field.select();
  });
}
