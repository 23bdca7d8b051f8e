// A damaged or missing vimba.dat in a copy of the site: the game's own message in the page,
// exactly as the game words it, and the page reaches its end state (no hang), with the
// play-again button offered.
'use strict';
const fs = require('fs');
const path = require('path');
const a = require('./apoio');

const SEM_DADOS = 'O arquivo "vimba.dat" nao foi encontrado.   ';

// name, how the copy's vimba.dat is damaged, the message expected.
const CASOS = [
  ['cortado', (f) => fs.truncateSync(f, 1000), SEM_DADOS],
  ['ausente', (f) => fs.rmSync(f), SEM_DADOS],
  ['lixo', (f) => fs.writeFileSync(f, Buffer.alloc(fs.statSync(f).size, 0x5a)), SEM_DADOS],
  // A well-formed file whose first object (the meal's sound) has another type.
  ['objeto_trocado', (f) => {
    const b = fs.readFileSync(f);
    const i = b.indexOf('SAMP');
    if (i < 0) a.falha('no sample in vimba.dat to damage');
    b.write('XXXX', i, 'latin1');
    fs.writeFileSync(f, b);
  }, 'O objeto 0 do arquivo "vimba.dat" deveria ser um som (SAMP).   '],
];

a.teste(async () => {
  const site = a.copia_site('danificado');
  for (const [nome, estraga] of CASOS) {
    fs.cpSync(a.SITE, path.join(site, nome), { recursive: true });
    estraga(path.join(site, nome, 'vimba.dat'));
  }
  const url = await a.serve(site);
  const { navegador } = await a.abre_navegador();
  for (const [nome, , esperada] of CASOS) {
    const pagina = await a.nova_pagina(navegador, `${url}${nome}/`);
    // Started by a click; the page may pass through "jogando" too briefly to be seen.
    await a.espera_estado(pagina, 'inicio', 30);
    await pagina.click('#inicio');
    await a.espera_estado(pagina, 'fim', 30);
    const m = await pagina.$eval('#mensagem', (e) => e.textContent);
    if (m !== esperada) a.falha(`${nome}: message ${JSON.stringify(m)}`);
    const botao = await pagina.$('#de-novo');
    if (!botao || !(await botao.evaluate((e) => e.getClientRects().length > 0))) a.falha(`${nome}: no play-again button`);
    console.log(`${nome}: ${JSON.stringify(m)}`);
    await pagina.close();
  }
});
