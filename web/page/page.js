// SPDX-License-Identifier: MIT
// The window's behaviour in the page: the keys and focus of the desktop
// window, the scaling to a narrow screen, and the two buttons, which hand the
// fields' texts to the module and show what its actions wrote.
'use strict';

// The separators of the browser's language, one character each; a part that
// is missing or longer than one character gives the fallback ('.' and ',').
//   "sk" -> ',' and U+00A0      "en-US" -> '.' and ','      "de" -> ',' and '.'
function localeSeparators(language) {
  let parts = [];
  try {
    parts = new Intl.NumberFormat(language, { useGrouping: true }).formatToParts(1234567.5);
  } catch (error) {
    // A language tag the browser cannot use: the fallbacks.
  }
  const single = (type, fallback) => {
    const part = parts.find((p) => p.type === type);
    const characters = part ? [...part.value] : [];
    return characters.length === 1 ? characters[0] : fallback;
  };
  return { decimal: single('decimal', '.'), thousand: single('group', ',') };
}

const form = document.getElementById('Form1');
const fields = ['Edit1', 'Edit2', 'Edit3'].map((id) => document.getElementById(id));
const resultLine = document.getElementById('Label4');
const tabStops = [...form.querySelectorAll('input, button')];
const errorBox = document.getElementById('ErrorBox');
const errorText = document.getElementById('ErrorBox-text');

// Narrower than the window (a phone held upright): the whole window scaled
// down to the width, as the desktop scales it up on a dense screen. The
// window is as wide as its client area, or as its widest line of text where
// the browser's serif face runs wider, so that nothing is cut.
const windowWidth = Math.max(Number(form.dataset.clientWidth),
  ...[...form.children].map((element) => Math.ceil(element.offsetLeft + element.offsetWidth)));
form.style.minWidth = `${windowWidth}px`;
function fitToWidth() {
  const scale = Math.min(1, document.documentElement.clientWidth / windowWidth);
  form.style.transform = scale < 1 ? `scale(${scale})` : '';
}
fitToWidth();
addEventListener('resize', fitToWidth);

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
  const { decimal, thousand } = localeSeparators(navigator.language);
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
  if (outcome & RESULT_WRITTEN) {
    // A new text node each time: the live region changes, and a screen
    // reader reads the line, also when the text is the one it showed.
    resultLine.replaceChildren(readText(module, module._pytagoras_caption()));
  }
  if (outcome & FAILED) showError(readText(module, module._pytagoras_error_text()), button);
}

function click(button) {
  moduleReady.then((module) => press(module, button.dataset.click, button));
}

// The error box: modal, its text with its line breaks, OK goes on with the
// focus back where it was; a page cannot end itself, so Cancel (also Escape)
// starts the calculator again as a new program would.
let focusBeforeError = null;
function showError(text, button) {
  focusBeforeError = button;
  errorText.textContent = text.replace(/\r\n?/g, '\n');
  errorBox.showModal();
  document.getElementById('ErrorBox-ok').focus();
}
document.getElementById('ErrorBox-ok').addEventListener('click', () => {
  errorBox.close();
  focusBeforeError?.focus();
});
function restart() {
  errorBox.close();
  location.reload();
}
document.getElementById('ErrorBox-cancel').addEventListener('click', restart);
// A click beside the buttons (the box's text, or the window behind it) leaves
// the focus where it is, so Enter still chooses OK.
errorBox.addEventListener('mousedown', (event) => {
  if (!event.target.closest('button')) event.preventDefault();
});
errorBox.addEventListener('cancel', (event) => {
  event.preventDefault();
  restart();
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
