// Sound in the page: once the game runs (started by a click, as browsers require), the library's
// mixer feeds Web Audio and what it mixes is not silence: the music plays from the first frame.
// Read from the audio path itself (window.vimbaSom: frames mixed so far, largest deviation from
// silence on the 0..32768 scale).
'use strict';
const a = require('./apoio');

// The opening chord alone moves the desktop's captured output by thousands (tests/test_dados.cpp
// asks more than 2000 of the music with its patches).
const PICO_MINIMO = 2000;

a.teste(async () => {
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador, url);
  await a.comeca(pagina);
  const som = () => pagina.evaluate(() => window.vimbaSom && { amostras: window.vimbaSom.amostras, pico: window.vimbaSom.pico });
  let antes = null;
  for (const limite = Date.now() + 10000; Date.now() < limite && !antes; await a.espera(100)) {
    const s = await som();
    if (s && s.amostras > 0) antes = s;
  }
  if (!antes) a.falha(`no sound mixed within 10 s of the start (window.vimbaSom: ${JSON.stringify(await som())})`);
  // Frames go on being mixed, and within a few seconds of music the output is loud enough.
  let depois = antes;
  for (const limite = Date.now() + 10000; Date.now() < limite && depois.pico < PICO_MINIMO; await a.espera(100)) {
    depois = await som();
  }
  await a.espera(500);
  depois = await som();
  if (!(depois.amostras > antes.amostras)) a.falha(`the mixer stopped: ${JSON.stringify(antes)} then ${JSON.stringify(depois)}`);
  if (!(depois.pico >= PICO_MINIMO)) a.falha(`the mixed sound stays near silence: peak ${depois.pico} (at least ${PICO_MINIMO} wanted)`);
  console.log(`sound: ${depois.amostras} frames mixed, peak ${depois.pico}`);
});
