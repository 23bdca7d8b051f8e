// Installable and offline: the web app manifest and its icons (192 and 512 pixels, one maskable);
// after one visit, with the network off and the browser's HTTP cache disabled (only the service
// worker can answer), a reload plays; a second build served in place of the first is taken whole:
// the open pages keep the first, and once they are gone a new page runs the second build only, from
// one cache of its own. Chromium only (offline and cache switches through the DevTools protocol).
'use strict';
const a = require('./apoio');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

a.teste(async () => {
  const c = a.cores();
  const site = a.copia_site('offline');
  const url = await a.serve(site);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador, url);

  // The manifest, and icons that are the PNGs it says.
  const m = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  // Linked once the page's downloads are over.
  const ligado = await pagina.waitForFunction(() => document.querySelector('link[rel=manifest]'), { timeout: 30000 })
    .then((h) => h.evaluate((e) => e.href));
  if (!ligado.endsWith('/manifest.webmanifest')) a.falha(`the page links the manifest as ${ligado}`);
  if (m.name !== 'Space Vimba' || !m.short_name || m.start_url !== './' || !['standalone', 'fullscreen'].includes(m.display) ||
    m.orientation !== 'any') a.falha(`manifest: ${JSON.stringify(m)}`);
  const lados = new Set();
  for (const i of m.icons) {
    const png = fs.readFileSync(path.join(site, i.src));
    const w = png.readUInt32BE(16), h = png.readUInt32BE(20);
    if (png.toString('latin1', 1, 4) !== 'PNG' || `${w}x${h}` !== i.sizes) a.falha(`icon ${i.src}: ${w} x ${h}, listed ${i.sizes}`);
    lados.add(w);
  }
  if (!lados.has(192) || !lados.has(512) || !m.icons.some((i) => /maskable/.test(i.purpose || ''))) {
    a.falha(`icons: ${JSON.stringify(m.icons)}`);
  }

  // One visit: the service worker takes the build (once the page's downloads are over).
  const ativo = await pagina.evaluate(async () => {
    for (let i = 0; i < 300; i++) {
      const r = await navigator.serviceWorker.getRegistration();
      if (r && r.active && r.active.state === 'activated') return true;
      await new Promise((ok) => setTimeout(ok, 100));
    }
    return false;
  });
  if (!ativo) a.falha('no service worker active after 30 s');

  // Offline, no HTTP cache: a reload plays.
  await pagina.setCacheEnabled(false);
  await pagina.setOfflineMode(true);
  await pagina.reload({ waitUntil: 'load' });
  await a.comeca(pagina);
  let cobra = [];
  for (const limite = Date.now() + 20000; Date.now() < limite && cobra.length < 3; await a.espera(200)) {
    cobra = a.cobra(await a.quadro(pagina), c);
  }
  if (cobra.length < 3) a.falha('offline, the reloaded page shows no snake');
  console.log('offline: the reload plays');
  await pagina.setOfflineMode(false);

  // A second build in place of the first (its script marked), with its own worker.
  const marca = '\nwindow.vimbaConstrucao = 2;\n';
  fs.appendFileSync(path.join(site, 'pagina.js'), marca);
  const r = spawnSync('bash', [path.join(__dirname, '..', '..', 'web', 'servico.sh'), site], { encoding: 'utf8' });
  if (r.status !== 0) a.falha(`servico.sh: ${r.stderr}`);
  const construcao = (p) => p.evaluate(() => window.vimbaConstrucao || 1);

  // A page opened now still runs the first build whole; the second is fetched beside it.
  const segunda = await a.nova_pagina(navegador, url);
  await segunda.setCacheEnabled(false);
  if (await construcao(segunda) !== 1) a.falha('a page opened while the first build was in charge ran the second build\'s script');
  const esperando = await segunda.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update().catch(() => {});
    for (let i = 0; i < 300; i++) {
      if (reg.waiting) return true;
      await new Promise((r) => setTimeout(r, 100));
    }
    return false;
  });
  if (!esperando) a.falha('the second build\'s worker was never installed');

  // Every page of the first build closed: a new page runs the second build, from its own cache only.
  // The browser hands over once it has let go of the closed pages, which can be after close()
  // returns; a page opened before that is the old build's, and so is every reload of it (the old
  // page still stands while its reload is fetched). So the new page waits, on a blank page, for the
  // second worker to be in charge, as seen through the DevTools protocol.
  const terceira = await a.nova_pagina(navegador);
  const cdp = await terceira.target().createCDPSession();
  const versoes = new Map();            // worker version id -> its status
  cdp.on('ServiceWorker.workerVersionUpdated', (e) => {
    for (const v of e.versions) versoes.set(v.versionId, v.status);
  });
  await cdp.send('ServiceWorker.enable');
  const primeira = await a.ate(() => [...versoes].find(([, s]) => s === 'activated'), 10, 50);
  if (!primeira) a.falha(`the first build's worker is not seen in charge: ${JSON.stringify([...versoes])}`);
  await pagina.close();
  await segunda.close();
  const assumiu = await a.ate(() => [...versoes].some(([id, s]) => id !== primeira[0] && s === 'activated'), 30, 50);
  if (!assumiu) a.falha(`the second build's worker not in charge 30 s after its pages closed: ${JSON.stringify([...versoes])}`);
  await cdp.detach();
  await terceira.setCacheEnabled(false);
  await terceira.goto(url, { waitUntil: 'load' });
  if (await construcao(terceira) !== 2) a.falha('the second build never took over');
  const caches = await terceira.evaluate(async () => {
    // Once the new worker is in charge (its activation removes the old cache first).
    for (let i = 0; i < 300 && !(navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated'); i++) {
      await new Promise((ok) => setTimeout(ok, 100));
    }
    const nomes = (await caches.keys()).filter((n) => n.startsWith('space-vimba-'));
    const texto = nomes.length === 1 ? await (await (await caches.open(nomes[0])).match('pagina.js')).text() : '';
    return { nomes, marcado: texto.includes('vimbaConstrucao = 2') };
  });
  if (caches.nomes.length !== 1 || !caches.marcado) a.falha(`caches after the update: ${JSON.stringify(caches)}`);
  await terceira.setOfflineMode(true);
  await terceira.reload({ waitUntil: 'load' });
  await a.comeca(terceira);
  if (await construcao(terceira) !== 2) a.falha('offline after the update, the first build came back');
  console.log(`the second build taken whole (cache ${caches.nomes[0]})`);
});
