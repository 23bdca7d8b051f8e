// The page's pure modules under Node's own test runner: the link's codec (web/pagina/link.js) and
// the storage's merge (web/pagina/armazem.js); and the replay's magic held together wherever it is
// written down. Needs no browser and no web build.
//   node tests/web/pagina_unidade.js      (VIMBA_FONTE: the source tree, else this file's)
'use strict';
const { test } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const FONTE = process.env.VIMBA_FONTE || path.join(__dirname, '..', '..');
const link = require(path.join(FONTE, 'web', 'pagina', 'link.js'));
const armazem = require(path.join(FONTE, 'web', 'pagina', 'armazem.js'));
const PASTA_REPLAYS = path.join(FONTE, 'tests', 'replays');
const goldens = fs.readdirSync(PASTA_REPLAYS).filter((n) => n.endsWith('.vimba')).sort();

// Why a link was refused (the codec's motivo), or 'aceito'.
async function motivo(texto) {
  try {
    await link.decodifica(texto);
    return 'aceito';
  } catch (e) {
    return e.motivo || `no motivo: ${e.message}`;
  }
}
const base64url = (b) => Buffer.from(b).toString('base64url');
const comMagica = (resto) => Buffer.concat([Buffer.from(link.MAGICA), resto]);

test('every golden replay goes through a link and back unchanged, readable by any gzip', async () => {
  assert.ok(goldens.length >= 3, `golden replays in ${PASTA_REPLAYS}: ${goldens}`);
  for (const nome of goldens) {
    const bytes = fs.readFileSync(path.join(PASTA_REPLAYS, nome));
    const texto = await link.codifica(bytes);
    assert.match(texto, /^[A-Za-z0-9_-]+$/, nome);
    assert.ok(link.cabe(texto), `${nome}: ${texto.length} characters`);
    assert.ok(Buffer.from(await link.decodifica(texto)).equals(bytes), `${nome}: decoded differs`);
    assert.ok(zlib.gunzipSync(Buffer.from(texto, 'base64url')).equals(bytes), `${nome}: not plain gzip`);
  }
});

test('links the page did not make are refused, each for its reason', async () => {
  const bom = await link.codifica(fs.readFileSync(path.join(PASTA_REPLAYS, goldens[0])));
  const casos = [
    ['empty', '', 'tamanho'],
    ['cut short (at a whole base64 group)', bom.slice(0, (bom.length >> 3) * 4), 'gzip'],
    ['its gzip trailer cut', base64url(zlib.gzipSync(Buffer.from(link.MAGICA)).subarray(0, -4)), 'gzip'],
    ['one character more than the cap', 'A'.repeat(link.LINK_MAXIMO + 1), 'tamanho'],
    ['standard base64\'s + and /', bom.slice(0, 8) + '+/' + bom.slice(10), 'alfabeto'],
    ['an escaped tag', '%3Cscript%3E', 'alfabeto'],
    ['a length base64 cannot have', bom + 'A'.repeat(((1 - bom.length) % 4 + 4) % 4), 'alfabeto'],
    ['not gzip', base64url(comMagica(Buffer.alloc(40))), 'gzip'],
    ['not a replay', base64url(zlib.gzipSync('<b>not a run</b>')), 'magica'],
    ['shorter than the magic', base64url(zlib.gzipSync(Buffer.from(link.MAGICA.slice(0, 7)))), 'magica'],
    ['the magic\'s last byte changed', base64url(zlib.gzipSync(Buffer.from([...link.MAGICA.slice(0, 7), 0x1b, 1, 0]))), 'magica'],
  ];
  for (const [caso, texto, esperado] of casos) assert.strictEqual(await motivo(texto), esperado, caso);
});

test('a deflate bomb costs at most the largest replay the game reads, and no more once seen', async () => {
  const teto = link.TAMANHO_MAXIMO;
  // The largest file the game reads is taken; a byte more is not.
  assert.strictEqual((await link.decodifica(base64url(zlib.gzipSync(comMagica(Buffer.alloc(teto - 8)))))).length, teto);
  assert.strictEqual(await motivo(base64url(zlib.gzipSync(comMagica(Buffer.alloc(teto - 7))))), 'grande');
  // 48 MiB inside a link of the largest size the page takes: stopped within a megabyte of the cap.
  const bomba = base64url(zlib.gzipSync(comMagica(Buffer.alloc(48 << 20)), { level: 9 }));
  assert.ok(link.cabe(bomba), `the bomb's link has ${bomba.length} characters`);
  const antes = process.hrtime.bigint();
  const erro = await link.decodifica(bomba).then(() => null, (e) => e);
  assert.strictEqual(erro && erro.motivo, 'grande');
  assert.ok(erro.lidos > teto && erro.lidos <= teto + (1 << 20), `inflated ${erro.lidos} bytes`);
  const ms = Number(process.hrtime.bigint() - antes) / 1e6;
  // The same without the magic: refused on its first piece.
  const semMagica = await link.decodifica(base64url(zlib.gzipSync(Buffer.alloc(48 << 20), { level: 9 }))).then(() => null, (e) => e);
  assert.strictEqual(semMagica && semMagica.motivo, 'magica');
  assert.ok(semMagica.lidos <= 1 << 20, `inflated ${semMagica.lidos} bytes before the magic was looked at`);
  console.log(`a bomb of ${bomba.length} characters refused after ${erro.lidos} bytes inflated, in ${ms.toFixed(0)} ms; ` +
    `without the magic after ${semMagica.lidos}`);
});

test('a run too long for a link gives a link the page would refuse', async () => {
  // Incompressible bytes after the magic: their link passes the cap, and decoding refuses it.
  const longa = comMagica(require('crypto').randomBytes(link.LINK_MAXIMO));
  const texto = await link.codifica(longa);
  assert.ok(!link.cabe(texto));
  assert.strictEqual(await motivo(texto), 'tamanho');
});

test('the replay\'s magic is the same in the game, the page, the MIME type and every golden replay', () => {
  const cpp = /MAGICA\[\]\s*=\s*"((?:[^"\\]|\\.)*)"/.exec(fs.readFileSync(path.join(FONTE, 'src', 'partida.cpp'), 'utf8'));
  assert.ok(cpp, 'no MAGICA in src/partida.cpp');
  const deC = (s) => Buffer.from(s.replace(/\\x([0-9a-fA-F]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16))), 'latin1');
  const xml = /<match type="string" offset="0" value="([^"]+)"/.exec(fs.readFileSync(path.join(FONTE, 'pacote', 'space-vimba.xml'), 'utf8'));
  assert.ok(xml, 'no magic in pacote/space-vimba.xml');
  const pagina = Buffer.from(link.MAGICA);
  assert.strictEqual(pagina.length, 8);
  assert.ok(deC(cpp[1]).equals(pagina), `src/partida.cpp has ${JSON.stringify(cpp[1])}`);
  assert.ok(deC(xml[1]).equals(pagina), `pacote/space-vimba.xml has ${JSON.stringify(xml[1])}`);
  for (const nome of goldens) {
    assert.ok(fs.readFileSync(path.join(PASTA_REPLAYS, nome)).subarray(0, 8).equals(pagina), nome);
  }
});

test('the storage\'s merge: what a tab writes over what another tab stored', () => {
  const arq = (texto, quando, dono = false) => ({ conteudo: Buffer.from(texto), quando, dono });
  // [case, the tab's files, the stored files, the names written]
  const casos = [
    ['nothing stored: everything of the tab\'s', { 'vimba.hi': arq('9', 5), 'recorde.vimba': arq('R', 5), 'ultima.vimba': arq('U', 5), 'vimba.cfg': arq('C', 5) },
      {}, ['vimba.hi', 'recorde.vimba', 'ultima.vimba', 'vimba.cfg']],
    ['a greater record goes with its run', { 'vimba.hi': arq('13', 5), 'recorde.vimba': arq('R', 5) },
      { 'vimba.hi': arq('9', 9), 'recorde.vimba': arq('r', 9) }, ['vimba.hi', 'recorde.vimba']],
    ['compared as numbers, not as text', { 'vimba.hi': arq('13', 5), 'recorde.vimba': arq('R', 5) },
      { 'vimba.hi': arq('9', 1) }, ['vimba.hi', 'recorde.vimba']],
    ['a lower record never lowers the stored one', { 'vimba.hi': arq('9', 9), 'recorde.vimba': arq('R', 9) },
      { 'vimba.hi': arq('13', 1), 'recorde.vimba': arq('r', 1) }, []],
    ['a tie with another tab\'s record keeps its run', { 'vimba.hi': arq('9', 9), 'recorde.vimba': arq('R', 9) },
      { 'vimba.hi': arq('9', 1), 'recorde.vimba': arq('r', 1) }, []],
    ['a tie with the tab\'s own earlier write keeps its run up to date', { 'vimba.hi': arq('9', 9), 'recorde.vimba': arq('R', 9) },
      { 'vimba.hi': arq('9', 1, true), 'recorde.vimba': arq('r', 1, true) }, ['vimba.hi', 'recorde.vimba']],
    ['read as the game\'s %d: blanks and a sign, then the digits; junk is 0', { 'vimba.hi': arq(' +7\n', 5) },
      { 'vimba.hi': arq('x99', 1) }, ['vimba.hi']],
    ['a tab with no record of its own deletes nothing', { 'ultima.vimba': arq('U', 5) },
      { 'vimba.hi': arq('9', 1), 'recorde.vimba': arq('r', 1), 'vimba.cfg': arq('c', 1) }, ['ultima.vimba']],
    ['the older last run and settings stay', { 'ultima.vimba': arq('U', 5), 'vimba.cfg': arq('C', 5) },
      { 'ultima.vimba': arq('u', 6), 'vimba.cfg': arq('c', 6) }, []],
    ['settings and last run as read, untouched: not written back', { 'ultima.vimba': arq('u', 6), 'vimba.cfg': arq('c', 6) },
      { 'ultima.vimba': arq('u', 6), 'vimba.cfg': arq('c', 6) }, []],
  ];
  for (const [caso, local, guardado, esperado] of casos) {
    assert.deepStrictEqual(armazem.mescla(local, guardado).sort(), esperado.slice().sort(), caso);
  }
});
