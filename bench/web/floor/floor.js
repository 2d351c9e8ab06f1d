// SPDX-License-Identifier: MIT
// The floor page's press: the side given as 0 from the other two.
'use strict';

const fields = [...document.querySelectorAll('input')];
const line = document.querySelector('[role="status"]');
document.querySelector('button').addEventListener('click', () => {
  const [a, b, c] = fields.map((field) => Number(field.value.replace(',', '.')));
  const side = c === 0 ? Math.hypot(a, b) : Math.sqrt(Math.abs(c * c - (a === 0 ? b * b : a * a)));
  line.textContent = `Prepona je dlhá: ${side.toFixed(2).replace('.', ',')}`;
});
