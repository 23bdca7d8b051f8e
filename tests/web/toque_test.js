// A phone in Chromium (touch emulation, 412 x 915 portrait, then turned to landscape mid-run): the
// start screen says to tap and a tap starts; the canvas fits each orientation, 4:3, as large as
// fits; a swipe in each direction turns the snake (its heading read from two pictures of the
// canvas), a reversing swipe is refused as the key is; a tap pauses and another resumes; turning
// the phone keeps the run; the page's end control ends the run with the end message; the page has
// neither scrolled nor zoomed. Chromium only (touch emulation through the DevTools protocol).
'use strict';
const a = require('./apoio');

const RETRATO = { width: 412, height: 915, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };
const PAISAGEM = { width: 915, height: 412, isMobile: true, hasTouch: true, deviceScaleFactor: 1, isLandscape: true };
const texto = (celulas) => celulas.map((c) => c.join(',')).join(' ');
const chave = ([x, y]) => `${x},${y}`;

// The snake's heading between two pictures: [dx, dy] of one cell, from the first new cell (the
// head's way on) next to a cell of the first picture; null when not seen (stopped, or unclear).
function rumo(c1, c2) {
  const antes = new Set(c1.map(chave));
  const novas = c2.filter((c) => !antes.has(chave(c)));
  const rumos = new Set();
  for (const [x, y] of novas) {
    for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
      if (antes.has(chave([x - dx, y - dy])) && !novas.some((n) => chave(n) === chave([x - dx, y - dy]))) rumos.add(`${dx},${dy}`);
    }
  }
  return rumos.size === 1 ? [...rumos][0].split(',').map(Number) : null;
}

// The snake's cells as a.cobra finds them, counted in the page itself: a whole picture through
// the DevTools protocol takes longer than the snake's steps.
function cobra(pagina, c) {
  return pagina.evaluate((cores) => {
    const conjunto = new Set(cores);
    const tela = document.getElementById('tela');
    const d = tela.getContext('2d').getImageData(0, 0, tela.width, tela.height).data;
    const colunas = Math.floor(tela.width / 20);
    const conta = new Map();
    for (let i = 0; i < d.length; i += 4) {
      if (!conjunto.has((d[i] << 16) | (d[i + 1] << 8) | d[i + 2])) continue;
      const p = i / 4, x = p % tela.width, y = Math.floor(p / tela.width);
      const k = Math.floor(y / 20) * colunas + Math.floor(x / 20);
      conta.set(k, (conta.get(k) || 0) + 1);
    }
    return [...conta].filter(([, n]) => n >= 80).map(([k]) => [k % colunas, Math.floor(k / colunas)])
      .sort((p, q) => p[1] - q[1] || p[0] - q[0]);
  }, [...c.segmento]);
}

a.teste(async () => {
  const c = a.cores();
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador);
  await pagina.setViewport(RETRATO);
  await pagina.goto(url, { waitUntil: 'load' });
  await a.espera_estado(pagina, 'inicio', 30);

  // The start screen's wording on a touch screen, and the gesture line instead of the keys.
  const palavras = await pagina.evaluate(() => ({
    inicio: document.getElementById('inicio').innerText, barra: document.getElementById('barra').innerText,
  }));
  if (!/Toque em Jogar/.test(palavras.inicio) || /tecle/.test(palavras.inicio)) a.falha(`start screen: ${JSON.stringify(palavras.inicio)}`);
  if (!/deslize/.test(palavras.barra) || /Esc/.test(palavras.barra)) a.falha(`help line: ${JSON.stringify(palavras.barra)}`);
  // The help line clear of the screen's edges.
  const linha = await pagina.$eval('#barra .toque', (e) => { const r = e.getBoundingClientRect(); return [r.left, window.innerWidth - r.right]; });
  if (Math.min(...linha) < 8) a.falha(`the help line runs to the screen's edge: ${linha[0]} px left, ${linha[1]} px right`);

  // The canvas inside the window, 4:3, and as large as the window allows (one side nearly full).
  const cabe = async (nome, v) => {
    const r = await pagina.$eval('#tela', (e) => { const b = e.getBoundingClientRect(); return { x: b.x, y: b.y, w: b.width, h: b.height }; });
    const dentro = r.x >= 0 && r.y >= 0 && r.x + r.w <= v.width + 0.5 && r.y + r.h <= v.height + 0.5;
    const proporcao = Math.abs(r.w / r.h - 4 / 3) < 0.02;
    const grande = r.w >= 0.9 * v.width || r.h >= 0.75 * v.height;
    if (!dentro || !proporcao || !grande) a.falha(`${nome}: canvas at ${JSON.stringify(r)} in ${v.width} x ${v.height}`);
    console.log(`${nome}: canvas ${Math.round(r.w)} x ${Math.round(r.h)} in ${v.width} x ${v.height}`);
    return r;
  };
  await cabe('portrait', RETRATO);

  const inicio = await pagina.$eval('#jogar', (e) => { const b = e.getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2]; });
  await pagina.touchscreen.tap(inicio[0], inicio[1]);
  await a.espera_estado(pagina, 'jogando', 30);

  // A swipe of 90 pixels from the canvas's middle, in five moves.
  const desliza = async ([dx, dy]) => {
    const r = await pagina.$eval('#tela', (e) => { const b = e.getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2]; });
    await pagina.touchscreen.touchStart(r[0], r[1]);
    for (let i = 1; i <= 5; i++) await pagina.touchscreen.touchMove(r[0] + dx * 18 * i, r[1] + dy * 18 * i);
    await pagina.touchscreen.touchEnd();
  };
  const toca = async () => {
    const r = await pagina.$eval('#tela', (e) => { const b = e.getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2]; });
    await pagina.touchscreen.tap(r[0], r[1]);
  };
  // The heading now: two pictures 100 ms apart, tried a few times.
  const rumo_agora = async () => {
    let visto = null, c1 = [], c2 = [];
    for (let i = 0; i < 5 && !visto; i++) {
      c1 = await cobra(pagina, c);
      await a.espera(100);
      c2 = await cobra(pagina, c);
      visto = rumo(c1, c2);
    }
    return { visto, c1, c2 };
  };
  const iguais = (p, s) => JSON.stringify(p) === JSON.stringify(s);

  // The snake in: running right, whole, well inside the field.
  let r = null;
  for (const limite = Date.now() + 20000; Date.now() < limite;) {
    r = await rumo_agora();
    const cabeca = r.c2.reduce((m, p) => (p[0] > m[0] ? p : m), [0, 0]);
    if (r.visto && iguais(r.visto, [1, 0]) && r.c2.length >= 5 && cabeca[0] >= 8 && cabeca[0] <= 20) break;
    r = null;
  }
  if (!r) a.falha('the snake was never seen running right inside the field');

  // A reversing swipe is refused: still right.
  await desliza([-1, 0]);
  await a.espera(150);
  r = await rumo_agora();
  if (!iguais(r.visto, [1, 0])) a.falha(`a left swipe while running right changed the heading to ${r.visto} (${texto(r.c2)})`);

  // A tap pauses: the snake stays in its cells; another resumes.
  await toca();
  await a.espera(250);
  const p1 = await cobra(pagina, c);
  await a.espera(400);
  const p2 = await cobra(pagina, c);
  if (!p1.length || !iguais(p1, p2)) a.falha(`a tap did not pause: ${texto(p1)}, then ${texto(p2)}`);
  await toca();
  await a.espera(250);
  r = await rumo_agora();
  if (!r.visto) a.falha(`a second tap did not resume: ${texto(r.c1)}, then ${texto(r.c2)}`);

  // Each way in turn, always across the heading of the moment (a reversal is refused), the
  // phone turned to landscape mid-run after the first two. A try whose turn is not seen (the
  // snake in a portal's transit, where the game reads no keys) is tried again.
  const faltam = new Map([['down', [0, 1]], ['left', [-1, 0]], ['up', [0, -1]], ['right', [1, 0]]]);
  let virado = false;
  for (let tentativa = 0; tentativa < 16 && faltam.size; tentativa++) {
    if (faltam.size <= 2 && !virado) {
      virado = true;
      await pagina.setViewport(PAISAGEM);
      await a.espera(200);
      await cabe('landscape', PAISAGEM);
      const estado = await pagina.evaluate(() => document.body.dataset.estado);
      if (estado !== 'jogando') a.falha(`turning the phone ended the run (state ${estado})`);
    }
    const agora = (await rumo_agora()).visto;
    if (!agora) continue;
    const escolha = [...faltam].find(([, d]) => d[0] * agora[0] + d[1] * agora[1] === 0);
    if (!escolha) {
      // Only the heading itself and its reverse are left: turn across first.
      await desliza(agora[0] ? [0, 1] : [1, 0]);
      await a.espera(300);
      continue;
    }
    const [nome, d] = escolha;
    await desliza(d);
    await a.espera(120);
    r = await rumo_agora();
    if (iguais(r.visto, d)) faltam.delete(nome);
    else console.log(`a swipe ${nome} not seen turning (${texto(r.c1)}, then ${texto(r.c2)}): tried again`);
  }
  if (faltam.size) a.falha(`swipes that never turned the snake: ${[...faltam.keys()].join(', ')}`);

  // Nothing scrolled or zoomed.
  const vista = await pagina.evaluate(() => ({ x: window.scrollX, y: window.scrollY, zoom: window.visualViewport.scale }));
  if (vista.x || vista.y || vista.zoom !== 1) a.falha(`the page moved: ${JSON.stringify(vista)}`);

  // The end control: the run ends with the game's end message (a first run: the record).
  const sair = await pagina.$eval('#sair', (e) => { const b = e.getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2, b.width]; });
  if (!sair[2]) a.falha('no end control shown while playing');
  await pagina.touchscreen.tap(sair[0], sair[1]);
  await a.espera_estado(pagina, 'fim', 30);
  const mensagem = await pagina.$eval('#mensagem', (e) => e.textContent);
  if (!/^Voce quebrou um novo recorde !! {2}\n\n O tamanho maximo agora e' {2}\d+\. {3}$/.test(mensagem)) {
    a.falha(`end message: ${JSON.stringify(mensagem)}`);
  }
  console.log(`the end control ended the run: ${JSON.stringify(mensagem)}`);
});
