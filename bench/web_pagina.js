// The page's figures in headless chromium on 127.0.0.1 (run by bench/web_pagina.sh, which sets
// the environment as the web tests do): navigation to the start screen and to the first frame
// shown (the click sent as soon as the start screen is up), RODADAS (5) fresh tabs, medians;
// then one run of play: the snake's steps per second (frames followed by the game's 60 ms wait,
// told by the gap to the next frame) over SEGUNDOS (10) s after the fade-in, and the cost of
// showing a frame (window.vimbaCustoQuadro: palette conversion and drawing to the canvas).
// Prints "chave valor" lines for the script to read.
'use strict';
const a = require('../tests/web/apoio');

const RODADAS = +(process.env.RODADAS || 5);
const SEGUNDOS = +(process.env.SEGUNDOS || 10);

// Installed before the page's own scripts: the time of every frame shown, and every cost.
function observa() {
  const reg = { quadros: [], custos: [], inicio: null };
  window.__vimbaMedida = reg;
  let quadros = 0;
  let custo = 0;
  Object.defineProperty(window, 'vimbaQuadros', {
    configurable: true,
    get: () => quadros,
    set: (v) => { quadros = v; reg.quadros.push(performance.now()); },
  });
  Object.defineProperty(window, 'vimbaCustoQuadro', {
    configurable: true,
    get: () => custo,
    set: (v) => { custo = v; reg.custos.push(v); },
  });
  const olha = () => {
    if (reg.inicio === null && document.body && document.body.dataset.estado === 'inicio') reg.inicio = performance.now();
  };
  new MutationObserver(olha).observe(document, { attributes: true, childList: true, subtree: true });
}

const mediana = (v) => {
  const s = [...v].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const quantil = (v, q) => [...v].sort((x, y) => x - y)[Math.min(v.length - 1, Math.floor(q * v.length))];

a.teste(async () => {
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();

  // Start-up, each in a fresh tab (the browser's cache holds the files after the first).
  const tela = [];
  const quadro = [];
  for (let i = 0; i < RODADAS; i++) {
    const pagina = await a.nova_pagina(navegador);
    await pagina.evaluateOnNewDocument(observa);
    await pagina.goto(url, { waitUntil: 'domcontentloaded' });
    await a.comeca(pagina);
    await pagina.waitForFunction(() => window.__vimbaMedida.quadros.length > 0, { timeout: 30000, polling: 'raf' });
    const m = await pagina.evaluate(() => ({ inicio: window.__vimbaMedida.inicio, quadro: window.__vimbaMedida.quadros[0] }));
    tela.push(m.inicio);
    quadro.push(m.quadro);
    await pagina.close();
  }
  console.log(`inicio_ms ${mediana(tela).toFixed(0)}`);
  console.log(`primeiro_quadro_ms ${mediana(quadro).toFixed(0)}`);
  console.log(`primeiro_quadro_rodadas ${quadro.map((t) => t.toFixed(0)).join(' ')}`);

  // Play: no key pressed, so each life runs to the right wall, as in the desktop's measurement.
  const pagina = await a.nova_pagina(navegador);
  await pagina.evaluateOnNewDocument(observa);
  await pagina.goto(url, { waitUntil: 'domcontentloaded' });
  await a.comeca(pagina);
  await pagina.waitForFunction(() => window.__vimbaMedida.quadros.length > 0, { timeout: 30000, polling: 'raf' });
  await a.espera((3 + SEGUNDOS) * 1000 + 500);
  const r = await pagina.evaluate(() => window.__vimbaMedida);
  const t0 = r.quadros[0] + 3000;
  const t1 = t0 + SEGUNDOS * 1000;
  let passos = 0;
  const custos = [];
  for (let i = 0; i + 1 < r.quadros.length; i++) {
    if (r.quadros[i] < t0 || r.quadros[i] >= t1) continue;
    if (r.quadros[i + 1] - r.quadros[i] >= 30) passos++;
    custos.push(r.custos[i]);
  }
  console.log(`passos_por_segundo ${(passos / SEGUNDOS).toFixed(2)}`);
  console.log(`quadros_por_segundo ${(custos.length / SEGUNDOS).toFixed(2)}`);
  console.log(`custo_mediana_ms ${mediana(custos).toFixed(3)}`);
  console.log(`custo_p95_ms ${quantil(custos, 0.95).toFixed(3)}`);
  console.log(`custo_max_ms ${Math.max(...custos).toFixed(3)}`);
});
