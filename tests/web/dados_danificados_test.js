// A damaged or missing vimba.dat in a copy of the site: the game's own message in the page,
// exactly as the game words it, and the page reaches its end state (no hang), with the
// play-again button offered. The site ships vimba.dat and the program gzipped: the data damaged
// inside (inflated, damaged, gzipped again) and the compressed files themselves damaged (cut
// short, a byte changed, or only gzip's CRC-32 changed, whose content alone would still play)
// never start a game on part of a file: a damaged vimba.dat.gz gives the same message as a
// damaged vimba.dat, a damaged vimba.wasm.gz the page's own reason before any frame is drawn.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const a = require('./apoio');

const SEM_DADOS = 'O arquivo "vimba.dat" nao foi encontrado.   ';
const SEM_PROGRAMA = /^O jogo não pôde começar: vimba\.wasm\.gz: ./;

// Damages the gzipped file f's content: inflated, changed by muda(inflated file), gzipped again.
const dentro = (muda) => (f) => {
  const cru = f.replace(/\.gz$/, '');
  fs.writeFileSync(cru, zlib.gunzipSync(fs.readFileSync(f)));
  muda(cru);
  fs.writeFileSync(f, zlib.gzipSync(fs.readFileSync(cru), { level: 9 }));
  fs.rmSync(cru);
};
// Adds 0x55 to the byte at position i of the file (negative: from the end).
const troca = (i) => (f) => {
  const b = fs.readFileSync(f);
  const k = i < 0 ? b.length + i : i;
  b[k] = (b[k] + 0x55) & 0xff;
  fs.writeFileSync(f, b);
};
const metade = (f) => fs.truncateSync(f, Math.floor(fs.statSync(f).size / 2));

// name, the file damaged, how, the message expected (a string exactly, or a pattern).
const CASOS = [
  ['cortado', 'vimba.dat.gz', dentro((f) => fs.truncateSync(f, 1000)), SEM_DADOS],
  ['ausente', 'vimba.dat.gz', (f) => fs.rmSync(f), SEM_DADOS],
  ['lixo', 'vimba.dat.gz', dentro((f) => fs.writeFileSync(f, Buffer.alloc(fs.statSync(f).size, 0x5a))), SEM_DADOS],
  // A well-formed file whose first object (the meal's sound) has another type.
  ['objeto_trocado', 'vimba.dat.gz', dentro((f) => {
    const b = fs.readFileSync(f);
    const i = b.indexOf('SAMP');
    if (i < 0) a.falha('no sample in vimba.dat to damage');
    b.write('XXXX', i, 'latin1');
    fs.writeFileSync(f, b);
  }), 'O objeto 0 do arquivo "vimba.dat" deveria ser um som (SAMP).   '],
  ['gz_cortado', 'vimba.dat.gz', metade, SEM_DADOS],
  ['gz_byte', 'vimba.dat.gz', troca(5000), SEM_DADOS],
  ['gz_crc', 'vimba.dat.gz', troca(-6), SEM_DADOS],
  ['programa_cortado', 'vimba.wasm.gz', metade, SEM_PROGRAMA],
  ['programa_byte', 'vimba.wasm.gz', troca(50000), SEM_PROGRAMA],
  ['programa_crc', 'vimba.wasm.gz', troca(-6), SEM_PROGRAMA],
];

a.teste(async () => {
  const site = a.copia_site('danificado');
  for (const [nome, arquivo, estraga] of CASOS) {
    fs.cpSync(a.SITE, path.join(site, nome), { recursive: true });
    estraga(path.join(site, nome, arquivo));
  }
  const url = await a.serve(site);
  const { navegador } = await a.abre_navegador();
  for (const [nome, , , esperada] of CASOS) {
    const pagina = await a.nova_pagina(navegador, `${url}${nome}/`);
    // Started by a click; the page may pass through "jogando" too briefly to be seen.
    await a.espera_estado(pagina, 'inicio', 30);
    await pagina.click('#jogar');
    await a.espera_estado(pagina, 'fim', 30);
    const m = await pagina.$eval('#mensagem', (e) => e.textContent);
    if (typeof esperada === 'string' ? m !== esperada : !esperada.test(m)) a.falha(`${nome}: message ${JSON.stringify(m)}`);
    if (esperada === SEM_PROGRAMA) {
      const quadros = await pagina.evaluate(() => window.vimbaQuadros || 0);
      if (quadros) a.falha(`${nome}: the game drew ${quadros} frames without its program`);
    }
    const botao = await pagina.$('#de-novo');
    if (!botao || !(await botao.evaluate((e) => e.getClientRects().length > 0))) a.falha(`${nome}: no play-again button`);
    console.log(`${nome}: ${JSON.stringify(m)}`);
    await pagina.close();
  }
});
