// The page in chromium: titled as the game, a start screen until a click, then the canvas shows
// the arena as the Linux window does (walls on all four sides with the entrance gap open, ten
// food items and the four score texts, checked by confere_tela against the data file's images).
'use strict';
const a = require('./apoio');

a.teste(async () => {
  const pasta = a.pasta_temporaria('arena');
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador, url);
  await a.espera_estado(pagina, 'inicio', 30);
  const tela = await pagina.$eval('#tela', (c) => [c.width, c.height, c.getContext('2d') !== null]);
  if (tela[0] !== 640 || tela[1] !== 480 || !tela[2]) a.falha(`canvas: ${tela}`);
  await a.comeca(pagina);
  const titulo = await pagina.title();
  if (titulo !== 'Space Vimba') a.falha(`page title: "${titulo}"`);

  // The snake starts each life on the entrance and leaves it within half a second; pictures are
  // taken (through the fade-in) until one shows the whole arena with the gap clear.
  let ultimo = null;
  const limite = Date.now() + 30000;
  for (let n = 1; Date.now() < limite; n++) {
    ultimo = await a.confere_tela(pagina, pasta);
    if (ultimo.ok) {
      console.log(ultimo.saida.trim());
      console.log(`arena seen in picture ${n}`);
      return;
    }
    await a.espera(100);
  }
  require('fs').copyFileSync(`${pasta}/tela.bmp`, `${require('os').tmpdir()}/vimba-web-arena-falhou.bmp`);
  a.falha(`no picture showed the whole arena in 30 s; the last one (kept in ${require('os').tmpdir()}` +
    `/vimba-web-arena-falhou.bmp):\n${ultimo && ultimo.saida}`);
});
