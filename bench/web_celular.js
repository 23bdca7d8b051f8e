// The page on a slow phone (run by bench/web_celular.sh): Chromium emulating a touch phone with the
// CPU 4 x slower and the network at 1.6 Mbit/s down, 750 kbit/s up, 150 ms latency, the HTTP cache
// off. Navigation to the first game frame after the fade-in (the arena at its full colours, when
// the player can steer) with the tap sent as soon as the start screen is up (RODADAS fresh
// browsers, nothing stored), with the first frame shown (the fade-in's start) beside it and the
// bytes fetched before that first frame: on the wire (headers and bodies as sent) and raw (the
// bodies decoded, precompressed files at their inflated size); the same times on a repeat visit,
// answered by the service worker; the snake's steps per second while playing, throttled and not;
// and from a swipe's arrow to the first frame showing the turn, in steps. Prints "chave valor"
// lines.
'use strict';
const a = require('../tests/web/apoio');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const RODADAS = +(process.env.RODADAS || 3);
const SEGUNDOS = +(process.env.SEGUNDOS || 10);
const TELEFONE = { width: 412, height: 915, isMobile: true, hasTouch: true, deviceScaleFactor: 1 };

// Installed before the page's scripts: the time of every frame shown, and of the first at full
// colours after the fade-in. The game draws its first frame, sets a black palette and fades in;
// the fade's steps scale the palette's 6-bit components by at most 63/64, so a canvas component
// at 255 (a 63: the stars are white) comes back only with the fade's last step, the first frame
// at 255 after a dim one (some colour, none at 255). Each frame is looked at in the picture the
// page puts on the canvas, not read back from it: a read-back costs the slowed CPU tens of ms a
// frame, which the measure would add to the start it measures. With __vimbaVirada set by a
// swipe's arrow, each frame after it looks at the one cell the turned head must enter.
function observa() {
  const reg = { quadros: [], escuro: null, cheio: null, virada: null };
  window.__vimbaMedida = reg;
  let quadros = 0, posta = null;
  const poe = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (imagem, ...resto) {
    if (this.canvas.id === 'tela') posta = imagem;
    return poe.call(this, imagem, ...resto);
  };
  Object.defineProperty(window, 'vimbaQuadros', {
    configurable: true,
    get: () => quadros,
    set: (v) => {
      quadros = v;
      const agora = performance.now();
      reg.quadros.push(agora);
      if (reg.cheio === null && posta !== null) {
        const d = new Uint32Array(posta.data.buffer, posta.data.byteOffset, posta.width * posta.height);
        let algum = false, pleno = false;
        for (let i = 0; i < d.length; i++) {
          const p = d[i] & 0xffffff;
          if (p === 0) continue;
          algum = true;
          if ((p & 0xff) === 0xff || (p & 0xff00) === 0xff00 || (p & 0xff0000) === 0xff0000) { pleno = true; break; }
        }
        if (pleno && reg.escuro !== null) reg.cheio = agora;
        else if (algum && !pleno && reg.escuro === null) reg.escuro = agora;
      }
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

// The bytes fetched before time t (ms since navigation): every response complete by then, the
// page's own included; on the wire (transferSize) and raw (decodedBodySize, a .gz file of the site
// at its inflated size, as the page uses it); and when the last of them was in, ms.
async function bytes_ate(pagina, t) {
  const entradas = await pagina.evaluate((t) => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
    .filter((e) => e.responseEnd > 0 && e.responseEnd <= t)
    .map((e) => ({ nome: new URL(e.name).pathname.split('/').pop() || 'index.html', fio: e.transferSize, corpo: e.decodedBodySize, fim: e.responseEnd })), t);
  let fio = 0, cru = 0, fim = 0;
  for (const e of entradas) {
    fio += e.fio;
    fim = Math.max(fim, e.fim);
    const arquivo = path.join(a.SITE, e.nome);
    cru += e.nome.endsWith('.gz') && fs.existsSync(arquivo) ? zlib.gunzipSync(fs.readFileSync(arquivo)).length : e.corpo;
  }
  return { fio, cru, fim, nomes: entradas.map((e) => e.nome) };
}

// A tab at the page, throttled or not; since navigation, ms: the first frame shown (t) and the
// first at full colours (cheio).
async function abre(navegador, url, devagar) {
  const pagina = await a.nova_pagina(navegador);
  await pagina.setViewport(TELEFONE);
  if (devagar) await lento(pagina);
  await pagina.evaluateOnNewDocument(observa);
  await pagina.goto(url, { waitUntil: 'domcontentloaded' });
  // The start screen's Play takes a tap once the page's script has run, before the document is parsed
  // to its end: the tap goes at once, its place and the page's state read in one plain
  // evaluation. (Puppeteer's polling waits put their own scripts into the page, which the slowed
  // CPU ran inside the time measured, half a second and more.)
  const r = await pagina.evaluate(() => {
    const e = document.getElementById('jogar');
    const b = e.getBoundingClientRect();
    return document.body.dataset.estado === 'inicio' && !document.getElementById('inicio').hidden && b.width > 0
      ? [b.x + b.width / 2, b.y + b.height / 2] : null;
  });
  if (!r) a.falha('the start screen was not up when the page was parsed');
  await pagina.touchscreen.tap(r[0], r[1]);
  await pagina.waitForFunction(() => window.__vimbaMedida.cheio !== null, { timeout: 120000, polling: 100 });
  const m = await pagina.evaluate(() => ({ t: window.__vimbaMedida.quadros[0], cheio: window.__vimbaMedida.cheio, escuro: window.__vimbaMedida.escuro }));
  return { pagina, t: m.t, cheio: m.cheio, fade: m.cheio - m.escuro };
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
  const frio = [], frio_cheio = [], fio = [], cru = [], fades = [], baixados = [];
  let nomes = [];
  for (let i = 0; i < RODADAS; i++) {
    const { navegador } = await a.abre_navegador();
    const { pagina, t, cheio, fade } = await abre(navegador, url, true);
    frio.push(t);
    fades.push(fade);
    frio_cheio.push(cheio);
    const b = await bytes_ate(pagina, t);
    fio.push(b.fio);
    cru.push(b.cru);
    baixados.push(b.fim);
    nomes = b.nomes;
    await pagina.close();
    await a.fecha_navegador(navegador);
  }
  const lista = (v) => v.map((t) => t.toFixed(0)).join(' ');
  console.log(`cheio_ms ${mediana(frio_cheio).toFixed(0)}`);
  console.log(`cheio_rodadas ${lista(frio_cheio)}`);
  console.log(`primeiro_quadro_ms ${mediana(frio).toFixed(0)}`);
  console.log(`primeiro_quadro_rodadas ${lista(frio)}`);
  console.log(`desvanece_rodadas ${lista(fades)}`);
  console.log(`baixados_ms ${mediana(baixados).toFixed(0)}`);
  console.log(`baixados_rodadas ${lista(baixados)}`);
  console.log(`bytes_fio ${mediana(fio)}`);
  console.log(`bytes_cru ${mediana(cru)}`);
  console.log(`bytes_arquivos ${nomes.join(' ')}`);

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
  const repetida = [], repetida_cheio = [];
  // Each visit alone in the browser, as a player's: the one before it (whose game plays on) is
  // closed first. The last stays open for the steps below.
  let ultima = ativo ? null : (await abre(navegador, url, true)).pagina;
  for (let i = 0; i < RODADAS && ativo; i++) {
    if (ultima) await ultima.close();
    const r = await abre(navegador, url, true);
    repetida.push(r.t);
    repetida_cheio.push(r.cheio);
    ultima = r.pagina;
  }
  if (ativo) {
    console.log(`repetida_cheio_ms ${mediana(repetida_cheio).toFixed(0)}`);
    console.log(`repetida_ms ${mediana(repetida).toFixed(0)}`);
  }
  console.log(`repetida_cheio_rodadas ${lista(repetida_cheio)}`);
  console.log(`repetida_rodadas ${lista(repetida)}`);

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
