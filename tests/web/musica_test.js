// The music's instruments late (patches.dat held back by the browser until released): the game
// starts without them, its mixer running and the music silent, and once they arrive the music is
// heard. Read from the audio path (window.vimbaSom, as web.som does). Chromium only (requests held
// through the DevTools protocol).
'use strict';
const a = require('./apoio');

const PICO_MUSICA = 2000;   // as web.som: the opening chord alone moves the output by thousands

a.teste(async () => {
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador);
  let retido = null;
  await pagina.setRequestInterception(true);
  pagina.on('request', (r) => {
    if (r.url().endsWith('/patches.dat') && !retido) retido = r;
    else r.continue();
  });
  await pagina.goto(url, { waitUntil: 'load' });
  await a.comeca(pagina);
  const som = () => pagina.evaluate(() => window.vimbaSom && { amostras: window.vimbaSom.amostras, pico: window.vimbaSom.pico });

  // Playing without the instruments: frames shown, the mixer running, the music not heard. The
  // music starts before the first frame, and its opening chord would be heard at once; the window
  // ends within the game's fade-in (about 2 s), before the snake moves and can make an effect's
  // sound (one of them, a food item or the portal met early, once failed a 3 s window).
  await pagina.waitForFunction(() => (window.vimbaQuadros || 0) > 0 && window.vimbaSom && window.vimbaSom.amostras > 0,
    { timeout: 30000, polling: 100 }).catch(() => a.falha('the game did not start while patches.dat was held back'));
  await a.espera(1200);
  const antes = await som();
  if (!retido) a.falha('patches.dat was never asked for');
  if (antes.pico >= PICO_MUSICA) a.falha(`music heard without its instruments? peak ${antes.pico}`);

  // The instruments arrive: the music is heard within a few seconds.
  await retido.continue();
  let depois = antes;
  for (const limite = Date.now() + 15000; Date.now() < limite && depois.pico < PICO_MUSICA; await a.espera(100)) {
    depois = await som();
  }
  if (depois.pico < PICO_MUSICA) a.falha(`no music after patches.dat arrived: peak ${depois.pico} (before ${antes.pico})`);
  if (await pagina.evaluate(() => document.body.dataset.estado) !== 'jogando') a.falha('the run did not go on');
  console.log(`held back: peak ${antes.pico} over ${antes.amostras} frames; after it arrived: peak ${depois.pico}`);
});
