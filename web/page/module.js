// SPDX-License-Identifier: MIT
// The calculator's module (pytagoras.wasm, of the page's own release) and the
// browser's separators, both started from the page's head, before its style
// sheets and scripts: the module is fetched and compiled while the rest of
// the page loads, and pytagoras.js (emscripten's loader) only
// instantiates it. A page opened from disk (file://, a saved copy) can fetch
// nothing: there the module is compiled from the same code in
// pytagoras-wasm.js, which a page from a web server never loads.
'use strict';

const pageRelease = document.querySelector('meta[name="pytagoras-release"]').content;

function loadScript(source) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = source;
    script.addEventListener('load', resolve);
    script.addEventListener('error', () => reject(new Error(`${source} is missing beside the page`)));
    document.head.append(script);
  });
}

// A binary string's bytes, by a plain loop: twenty times quicker than
// Uint8Array.from with a function per character, on the module's size.
function bytesOf(binary) {
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

// Compiled while it arrives where the host names it application/wasm; a
// host that names it otherwise gets it compiled once it is whole.
function compileModule() {
  if (location.protocol === 'file:') {
    return loadScript('pytagoras-wasm.js').then(() => WebAssembly.compile(bytesOf(atob(pytagorasWasmBase64))));
  }
  // The same request as the page's preload hint, so the two are one fetch.
  const response = fetch(`pytagoras.wasm?v=${pageRelease}`, { credentials: 'same-origin' }).then((answer) => {
    if (!answer.ok) throw new Error(`pytagoras.wasm: ${answer.status}`);
    return answer;
  });
  const whole = () => response.then((answer) => answer.clone().arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
  if (!WebAssembly.compileStreaming) return whole();
  return WebAssembly.compileStreaming(response.then((answer) => answer.clone())).catch(whole);
}
const compiledModule = compileModule();
// Seen (handled later by the page's start-up), so a failure is no unhandled
// rejection before the page's scripts run.
compiledModule.catch(() => {});

// The module made from the compiled code by emscripten's loader, which
// brings the runtime the module calls back (exceptions, memory growth).
function loadPytagoras() {
  return compiledModule.then((compiled) => new Promise((resolve, reject) => {
    createPytagoras({
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled), reject);
        return {};
      },
    }).then(resolve, reject);
  }));
}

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

// The browser's first number format in a page costs tens of milliseconds
// (its locale data is loaded then): the separators are remembered for the
// language and the browser's version, whose locale data gives them, and
// found again only when either changes. Where the page may keep nothing
// (storage refused), they are found each time.
const SEPARATORS_KEY = 'pytagoras-separators';
function browserSeparators() {
  const language = navigator.language;
  const agent = navigator.userAgent;
  try {
    const kept = JSON.parse(localStorage.getItem(SEPARATORS_KEY));
    if (kept && kept.language === language && kept.agent === agent) return kept.separators;
  } catch (error) {
    // Nothing kept, or no storage for this page.
  }
  const separators = localeSeparators(language);
  try {
    localStorage.setItem(SEPARATORS_KEY, JSON.stringify({ language, agent, separators }));
  } catch (error) {
    // Found again on the next visit.
  }
  return separators;
}
// Found while the module is fetched and compiled.
const pageSeparators = browserSeparators();

// A page narrower than the window starts in one column, so that a phone
// never draws the window's geometry first and then moves every control;
// page.js settles the finer cases once the controls can be measured.
if (document.documentElement.clientWidth < Number(document.documentElement.dataset.clientWidth)) {
  document.documentElement.classList.add('flow');
}
