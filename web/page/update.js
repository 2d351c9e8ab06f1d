// SPDX-License-Identifier: MIT
// Offline once loaded, and new releases: the service worker (sw.js) keeps
// this release's files. A new release's worker takes over as soon as it
// holds all its files; if that happens while the page is open, a small
// notice offers to load the new release. The page never reloads unasked, so
// nothing typed is lost.
'use strict';

function showUpdateNotice() {
  if (document.getElementById('UpdateNotice')) return;
  const notice = document.createElement('div');
  notice.id = 'UpdateNotice';
  notice.setAttribute('role', 'status');
  const text = document.createElement('span');
  text.textContent = 'Je k dispozícii nová verzia kalkulačky.';
  const reload = document.createElement('button');
  reload.type = 'button';
  reload.textContent = 'Načítať novú verziu';
  reload.addEventListener('click', () => location.reload());
  const later = document.createElement('button');
  later.type = 'button';
  later.textContent = 'Neskôr';
  later.addEventListener('click', () => notice.remove());
  notice.append(text, reload, later);
  document.body.append(notice);
}

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  // A worker that takes over a page another one served brings a new
  // release; the first worker only takes over the page it was installed from.
  const servedByWorker = Boolean(navigator.serviceWorker.controller);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (servedByWorker) showUpdateNotice();
  });
  addEventListener('load', () => navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
    .catch((error) => console.warn('no offline copy:', error)));
}
