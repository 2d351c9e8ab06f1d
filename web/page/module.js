// SPDX-License-Identifier: MIT
// The calculator's module (of the page's own release) and the browser's
// separators. The module's code comes as text at the start of page.js, the
// page's one script, both from a web server and from disk (file://, a saved
// copy: there the browser can fetch nothing). It is compiled and
// instantiated at once, so a press at DOMContentLoaded runs at once too. (A
// fetched module's compile ends in a task of its own, which Chromium ran
// after the page's first frame.)

// The module's bytes from its base64 text: by the browser where it can, else
// by a plain loop (twenty times quicker than Uint8Array.from with a function
// per character, on the module's size).
function moduleBytes(text) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index += 1) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

// The module made from its code by emscripten's loader, which brings the
// runtime the module calls back (exceptions, memory growth). Compiled on the
// page's thread: the module is small, and its functions are compiled at their
// first call. The loader's promise is settled when this returns.
function loadPytagoras() {
  let failure = null;
  try {
    const compiled = new WebAssembly.Module(moduleBytes(pytagorasWasmBase64));
    const ready = createPytagoras({
      instantiateWasm: (imports, receive) => {
        // The loader only logs what is thrown here: kept for the page.
        try {
          const instance = new WebAssembly.Instance(compiled, imports);
          receive(instance, compiled);
          return instance.exports;
        } catch (error) {
          failure = error;
          return {};
        }
      },
    });
    return failure ? Promise.reject(failure) : ready;
  } catch (error) {
    return Promise.reject(error);
  }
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
const pageSeparators = browserSeparators();
