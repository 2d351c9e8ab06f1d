// SPDX-License-Identifier: MIT
// The calculator's module (pytagoras.wasm with its loader pytagoras.js), of
// the page's own release. A page opened from disk (file://, a saved copy)
// can fetch nothing: there the module is made from the same code in
// pytagoras-wasm.js, which a page from a web server never loads.
'use strict';

const pageRelease = document.querySelector('meta[name="pytagoras-release"]').content;

function loadPytagoras() {
  if (location.protocol !== 'file:') {
    return createPytagoras({ locateFile: (name, directory) => `${directory}${name}?v=${pageRelease}` });
  }
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'pytagoras-wasm.js';
    script.addEventListener('load', resolve);
    script.addEventListener('error', () => reject(new Error('pytagoras-wasm.js is missing beside the page')));
    document.head.append(script);
  }).then(() => createPytagoras({
    wasmBinary: Uint8Array.from(atob(pytagorasWasmBase64), (character) => character.charCodeAt(0)),
  }));
}
