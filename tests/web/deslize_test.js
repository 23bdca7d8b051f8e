// A swipe steers: with the snake running right along a row, a finger drawn down over the canvas
// turns it down, seen in the canvas as three or more of its cells in one column below that row.
// Run in Chromium (touch emulated: a touch screen and touch events) and WebKit (WebDriver's touch
// pointer, which WebKitGTK's driver hands the page as mouse pointer events, no touch events).
// Skipped while the page has no touch steering (its script listens to no touch or pointer
// events), and where the driver gave the page no touch and the page did not steer by the mouse.
'use strict';
const a = require('./apoio');

const DISTANCIA = 150;   // the swipe's length on the canvas, CSS pixels
const PASSOS = 6;        // moves the finger makes along it

// { r, c1 } when the snake lies whole in one row out of the entrance, running right with its
// head in columns 3 to 14; null otherwise.
function em_linha(celulas) {
  if (celulas.length < 5) return null;
  const r = celulas[0][1];
  for (let i = 0; i < celulas.length; i++) {
    if (celulas[i][1] !== r || celulas[i][0] !== celulas[0][0] + i) return null;
  }
  const c1 = celulas[celulas.length - 1][0];
  return celulas[0][0] >= 1 && c1 >= 3 && c1 <= 14 && r >= 2 && r <= 15 ? { r, c1 } : null;
}

a.teste(async () => {
  const c = a.cores();
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador);
  await pagina.setViewport({ width: 1024, height: 768, hasTouch: true });
  await pagina.goto(url, { waitUntil: 'load' });

  // Whether the page steers by touch at all: its own script listens to touch or pointer events.
  const roteiro = await pagina.evaluate(() => fetch('pagina.js').then((r) => r.text()));
  if (!/['"](touchstart|touchmove|pointerdown|pointermove)['"]/.test(roteiro)) {
    a.pula('the page has no touch steering yet (pagina.js listens to no touch or pointer events)');
  }
  // What the page is given for a finger, noted by the test's own listeners.
  await pagina.evaluate(() => {
    window.__vimbaToques = [];
    for (const t of ['touchstart', 'pointerdown']) {
      window.addEventListener(t, (e) => window.__vimbaToques.push(e.pointerType || 'touch'), true);
    }
  });

  await a.comeca(pagina);
  const caixa = await pagina.$eval('#tela', (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
  // A moment when the snake runs along a row with no portal within two rows and eight columns
  // ahead of its head: a portal there could swallow it before or during the turn (the swipe
  // takes a few steps to arrive), and the turn would then be made elsewhere.
  let linha = null;
  const limite = Date.now() + 20000;
  while (!linha && Date.now() < limite) {
    const q = await a.quadro(pagina);
    const l = em_linha(a.cobra(q, c));
    if (l && !a.celulas(q, c.portal, 1).some(([x, y]) => y >= l.r - 2 && y <= l.r + 2 && x >= l.c1 && x <= l.c1 + 8)) linha = l;
  }
  if (!linha) a.falha('the snake was never seen running along a row clear of the portal');

  // The finger drawn straight down over the canvas's middle.
  const x = caixa[0] + caixa[2] / 2;
  const y = caixa[1] + caixa[3] / 3;
  await pagina.touchscreen.touchStart(x, y);
  for (let i = 1; i <= PASSOS; i++) await pagina.touchscreen.touchMove(x, y + DISTANCIA * i / PASSOS);
  await pagina.touchscreen.touchEnd();

  // Within a second, three or more cells in one column at and below the old row, reaching two
  // rows below it.
  const toques = await pagina.evaluate(() => window.__vimbaToques);
  for (const fim = Date.now() + 1000; Date.now() < fim;) {
    const cobra = a.cobra(await a.quadro(pagina), c);
    const colunas = new Map();
    for (const [cx, cy] of cobra) if (cy >= linha.r) colunas.set(cx, [...(colunas.get(cx) || []), cy]);
    for (const [cx, ys] of colunas) {
      if (ys.length >= 3 && Math.max(...ys) >= linha.r + 2) {
        console.log(`${a.MOTOR}: the swipe turned the snake down at row ${linha.r}, column ${cx} ` +
          `(the page was given: ${toques.join(', ')})`);
        return;
      }
    }
  }
  if (!toques.some((t) => t === 'touch')) {
    a.pula(`${a.MOTOR}'s driver gave the page no touch for the swipe (it saw: ${toques.join(', ') || 'nothing'}), ` +
      'and the page did not steer by it');
  }
  a.falha(`the swipe did not turn the snake (running right along row ${linha.r}, head at column ${linha.c1}; ` +
    `the page saw ${toques.join(', ')})`);
});
