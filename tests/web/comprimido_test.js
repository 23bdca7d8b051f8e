// The game played from its precompressed files (vimba.wasm.gz, vimba.dat.gz) on three kinds of
// host: a plain one that sends them as they are (the page inflates them), one that gzips every
// response on the fly (.gz files a second time: the browser takes one layer off, the page the
// other), and one that labels the .gz files Content-Encoding: gzip (the browser inflates them, the
// page must not again). On each (a server of its own, so an origin and a service worker of its
// own, in one browser): the arena as the Linux window shows it; then, once the service worker
// holds the build, the server ended and the page reloaded: the arena again, from the worker's
// copy alone.
'use strict';
const a = require('./apoio');

// The host's mode (servidor.js), and what the page must see of it: whether the browser hands
// vimba.wasm.gz over still gzipped, and whether a page script came with Content-Encoding: gzip.
const HOSTS = [
  ['', { gzipado: true, comprimido: false }],
  ['comprime', { gzipado: true, comprimido: true }],
  ['rotula', { gzipado: false, comprimido: false }],
];

// Starts a run and waits for a picture with the whole arena.
async function arena(pagina, pasta, quando) {
  await a.comeca(pagina);
  await a.espera_arena(pagina, pasta, quando);
}

a.teste(async () => {
  const pasta = a.pasta_temporaria('comprimido');
  const { navegador } = await a.abre_navegador();
  for (const [modo, esperado] of HOSTS) {
    const host = modo || 'plain';
    const url = await a.serve(a.SITE, modo);
    const pagina = await a.nova_pagina(navegador, url);

    const visto = await pagina.evaluate(async () => {
      const b = new Uint8Array(await (await fetch('vimba.wasm.gz', { cache: 'no-store' })).arrayBuffer());
      const r = await fetch('som.js', { cache: 'no-store' });
      return { gzipado: b[0] === 0x1f && b[1] === 0x8b, comprimido: r.headers.get('content-encoding') === 'gzip' };
    });
    if (visto.gzipado !== esperado.gzipado || visto.comprimido !== esperado.comprimido) {
      a.falha(`${host} host: the page saw ${JSON.stringify(visto)}, expected ${JSON.stringify(esperado)}`);
    }
    await arena(pagina, pasta, `${host} host`);

    // The worker takes the build once the page's downloads are over (a slow machine may take a
    // while: it fetches and checks every file, the instruments' 2 MB too).
    const ativo = await a.trabalhador_ativo(pagina, 120);
    if (ativo !== 'ativo') a.falha(`${host} host: no service worker active within 120 s: ${ativo}`);
    await a.para_servidores();
    await pagina.reload();
    await arena(pagina, pasta, `${host} host, the server gone`);
    console.log(`${host} host: played online, and from the worker's copy with the server gone`);
    await pagina.close();
  }
});
