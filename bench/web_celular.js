// The page on a slow phone (run by bench/web_celular.sh): Chromium emulating a touch phone with the
// CPU 4 x slower and the network at 1.6 Mbit/s down, 750 kbit/s up, 150 ms latency, the HTTP cache
// off. Navigation to the first game frame with the tap sent as soon as the start screen is up
// (RODADAS fresh browsers, nothing stored); the same on a repeat visit, answered by the service
// worker; the snake's steps per second while playing, throttled and not; and from a swipe's arrow
// to the first frame showing the turn, in steps. Prints "chave valor" lines.
'use strict';
const a = require('../tests/web/apoio');

const RODADAS = +(process.env.RODADAS || 3);
const SEGUNDOS = +(process.env.SEGUNDOS || 10);
const TELEFONE = { width: 412, height: 915, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };

// Installed before the page's scripts: the time of every frame shown; with __vimbaVirada set by a
// swipe's arrow, each frame after it looks at the one cell the turned head must enter.
function observa() {
  const reg = { quadros: [], virada: null };
  window.__vimbaMedida = reg;
  let quadros = 0;
  Object.defineProperty(window, 'vimbaQuadros', {
    configurable: true,
    get: () => quadros,
    set: (v) => {
      quadros = v;
      const agora = performance.now();
      reg.quadros.push(agora);
      const vi = reg.virada;
      if (vi && vi.visto === null) {
        const d = document.getElementById('tela').getContext('2d').getImageData(vi.x * 20, vi.y * 20, 20, 20).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) if (vi.cores.has((d[i] << 16) | (d[i + 1] << 8) | d[i + 2])) n++;
        if (n >= 80) vi.visto = agora;
      }
    },
  });
}

// The throttling of a slow phone on a tab.
async function lento(pagina) {
  const s = await pagina.target().createCDPSession();
  await s.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await s.send('Network.enable');
  await s.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
  });
  await pagina.setCacheEnabled(false);
}

const mediana = (v) => {
  const s = [...v].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// A tab at the page, throttled or not; the first frame's time since navigation, ms.
async function abre(navegador, url, devagar) {
  const pagina = await a.nova_pagina(navegador);
  await pagina.setViewport(TELEFONE);
  if (devagar) await lento(pagina);
  await pagina.evaluateOnNewDocument(observa);
  await pagina.goto(url, { waitUntil: 'domcontentloaded' });
  await a.espera_estado(pagina, 'inicio', 120);
  await pagina.waitForSelector('#inicio', { visible: true });
  const r = await pagina.$eval('#inicio', (e) => { const b = e.getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2]; });
  await pagina.touchscreen.tap(r[0], r[1]);
  await pagina.waitForFunction(() => window.__vimbaMedida.quadros.length > 0, { timeout: 120000, polling: 100 });
  const t = await pagina.evaluate(() => window.__vimbaMedida.quadros[0]);
  return { pagina, t };
}

// Steps per second over SEGUNDOS s, 3 s after the first frame (a frame followed by the game's
// wait: a gap of 30 ms or more to the next).
async function passos(pagina) {
  await a.espera((3 + SEGUNDOS) * 1000 + 500);
  const q = await pagina.evaluate(() => window.__vimbaMedida.quadros);
  const t0 = q[0] + 3000, t1 = t0 + SEGUNDOS * 1000;
  let n = 0;
  for (let i = 0; i + 1 < q.length; i++) if (q[i] >= t0 && q[i] < t1 && q[i + 1] - q[i] >= 30) n++;
  return n / SEGUNDOS;
}

// Swipes down then right (a staircase) while the snake runs right; for each, the steps from the
// arrow's key event to the first frame showing the head in its new cell.
async function viradas(pagina, c) {
  const resultado = [];
  const rumo = [[0, 1, [0, 18]], [1, 0, [18, 0]]];
  for (let i = 0; i < 4; i++) {
    const [dx, dy, mov] = rumo[i % 2];
    const pronto = pagina.evaluate((dx, dy, cores) => new Promise((ok) => {
      const tela = document.getElementById('tela');
      window.addEventListener('keydown', function aviso(e) {
        if (!/^Arrow/.test(e.code)) return;
        window.removeEventListener('keydown', aviso, true);
        const conjunto = new Set(cores);
        const d = tela.getContext('2d').getImageData(0, 0, 640, 480).data;
        const conta = new Map();
        for (let p = 0; p < d.length / 4; p++) {
          if (!conjunto.has((d[4 * p] << 16) | (d[4 * p + 1] << 8) | d[4 * p + 2])) continue;
          const k = Math.floor(p / 640 / 20) * 32 + Math.floor((p % 640) / 20);
          conta.set(k, (conta.get(k) || 0) + 1);
        }
        const celulas = [...conta].filter(([, n]) => n >= 80).map(([k]) => [k % 32, Math.floor(k / 32)]);
        // The head: the cell furthest along the way it was going (right when turning down).
        const cabeca = celulas.reduce((m, q) => ((dy ? q[0] - m[0] : q[1] - m[1]) > 0 ? q : m), celulas[0] || [0, 0]);
        const reg = window.__vimbaMedida;
        reg.virada = { x: cabeca[0] + dx, y: cabeca[1] + dy, cores: conjunto, desde: performance.now(), visto: null };
        ok(true);
      }, true);
      setTimeout(() => ok(false), 5000);
    }), dx, dy, [...c.segmento]);
    const r = await pagina.$eval('#tela', (e) => { const b = e.getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2]; });
    await pagina.touchscreen.touchStart(r[0], r[1]);
    for (let k = 1; k <= 5; k++) await pagina.touchscreen.touchMove(r[0] + mov[0] * k, r[1] + mov[1] * k);
    await pagina.touchscreen.touchEnd();
    if (!(await pronto)) continue;
    await a.espera(2000);
    const m = await pagina.evaluate(() => {
      const reg = window.__vimbaMedida, v = reg.virada;
      reg.virada = null;
      if (!v || v.visto === null) return null;
      let n = 0;
      for (let i = 0; i + 1 < reg.quadros.length; i++) if (reg.quadros[i] > v.desde && reg.quadros[i] <= v.visto && reg.quadros[i + 1] - reg.quadros[i] >= 30) n++;
      return n + 1;   // the frame that shows it is a step's too
    });
    if (m !== null) resultado.push(m);

    await a.espera(500);
  }
  return resultado;
}

a.teste(async () => {
  const c = a.cores();
  const url = await a.serve(a.SITE);

  // First visits: a fresh browser each, throttled.
  const frio = [];
  for (let i = 0; i < RODADAS; i++) {
    const { navegador } = await a.abre_navegador();
    const { pagina, t } = await abre(navegador, url, true);
    frio.push(t);
    await pagina.close();
    await a.fecha_navegador(navegador);
  }
  console.log(`primeiro_quadro_ms ${mediana(frio).toFixed(0)}`);
  console.log(`primeiro_quadro_rodadas ${frio.map((t) => t.toFixed(0)).join(' ')}`);

  // Repeat visits: one browser, the service worker installed by a first visit.
  const { navegador } = await a.abre_navegador();
  const primeira = await abre(navegador, url, false);
  const ativo = await primeira.pagina.evaluate(async () => {
    for (let i = 0; i < 600 && navigator.serviceWorker; i++) {
      const r = await navigator.serviceWorker.getRegistration();
      if (!r && i >= 100) return false;   // none registered within 10 s: a page without one
      if (r && r.active && r.active.state === 'activated') return true;
      await new Promise((ok) => setTimeout(ok, 100));
    }
    return false;
  });
  await primeira.pagina.close();
  // A build without the offline copy (an older one, measured for comparison) has no repeat figure.
  if (!ativo) console.log('sem_servico 1');
  const repetida = [];
  let ultima = ativo ? null : (await abre(navegador, url, true)).pagina;
  for (let i = 0; i < RODADAS && ativo; i++) {
    const r = await abre(navegador, url, true);
    repetida.push(r.t);
    if (ultima) await ultima.close();
    ultima = r.pagina;
  }
  if (ativo) console.log(`repetida_ms ${mediana(repetida).toFixed(0)}`);
  console.log(`repetida_rodadas ${repetida.map((t) => t.toFixed(0)).join(' ')}`);

  // Play, throttled (the last repeat visit) and not.
  const lentos = await passos(ultima);
  await ultima.close();
  const toque = await abre(navegador, url, true);
  await a.espera(3000);   // the snake in, running right
  const voltas = await viradas(toque.pagina, c);
  await toque.pagina.close();
  const normal = await abre(navegador, url, false);
  const rapidos = await passos(normal.pagina);
  console.log(`passos_lento ${lentos.toFixed(2)}`);
  console.log(`passos_normal ${rapidos.toFixed(2)}`);
  console.log(`virada_passos ${voltas.join(' ')}`);
});
