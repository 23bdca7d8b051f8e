// A run played in the page is kept as a replay in the browser's storage (ultima.vimba beside the
// record), and that replay checks the same on the desktop: the native game's --confere, given the
// bytes the page stored and the project's vimba.dat, says the run ends in the state the file says
// and reached the length the page's end message gave.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const a = require('./apoio');

const FIM = /^Voce quebrou um novo recorde !! {2}\n\n O tamanho maximo agora e' {2}(\d+)\. {3}$/;

a.teste(async () => {
  const bin = process.env.VIMBA_BIN, fonte = process.env.VIMBA_FONTE;
  if (!bin || !fonte) a.falha('VIMBA_BIN and VIMBA_FONTE must name the native game and the sources');
  const pasta = a.pasta_temporaria('replay');
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador, url);

  // A run with turns (the snake out of the entrance first), then Esc held until its end.
  await a.comeca(pagina);
  for (const seta of ['ArrowDown', 'ArrowRight', 'ArrowUp', 'ArrowRight']) {
    await new Promise((ok) => setTimeout(ok, 700));
    await a.toque(pagina, seta);
  }
  await a.segura_ate_fim(pagina, 'Escape');
  await a.espera_estado(pagina, 'fim', 30);
  const mensagem = await pagina.$eval('#mensagem', (e) => e.textContent);
  const fim = FIM.exec(mensagem);
  if (!fim) a.falha(`end message: ${JSON.stringify(mensagem)}`);

  const bytes = await a.ate(() => a.guardado(pagina, 'ultima.vimba'), 10);
  if (!bytes) a.falha('no ultima.vimba in the browser\'s storage after the run');
  fs.writeFileSync(path.join(pasta, 'web.vimba'), Buffer.from(bytes));
  fs.copyFileSync(path.join(fonte, 'data', 'vimba.dat'), path.join(pasta, 'vimba.dat'));
  console.log(`the page kept a replay of ${bytes.length} bytes; the run reached ${fim[1]}`);

  const r = spawnSync(bin, ['--confere', 'web.vimba'], { cwd: pasta, encoding: 'utf8', timeout: 60000,
    env: Object.assign({}, process.env, { LC_ALL: 'C.UTF-8' }) });
  console.log(r.stdout);
  if (r.status !== 0) a.falha(`the desktop's check ended with status ${r.status}: ${r.stdout}${r.stderr}`);
  if (!/^Confere: sim, /m.test(r.stdout)) a.falha('the desktop\'s check did not agree');
  if (!new RegExp(`^Tamanho maximo: ${fim[1]};`, 'm').test(r.stdout)) a.falha(`the desktop's check reached another length`);
  if (!/; fim: Esc$/m.test(r.stdout)) a.falha('the desktop\'s check did not see the run end with Esc');
});
