// The page's pure modules under Node's own test runner: the link's codec (web/pagina/link.js),
// the storage's merge (web/pagina/armazem.js) and the tables' file, its rules and names
// (web/pagina/tabelas.js); and the replay's magic held together wherever it is written down.
// Needs no browser and no web build.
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

// The tables' file (tabelas.js): a run of the file, made short.
const tabelas = require(path.join(FONTE, 'web', 'pagina', 'tabelas.js'));
const corrida = (replay, tamanho, inicio = '2026-12-18T10:00:00Z', dia = null, nome = 'Ana') => ({
  inicio, tipo: dia ? 'diaria' : 'livre', dia: dia || '-', tamanho, comidas: Math.max(0, (tamanho - 5) >> 2),
  segundos: 60, nome, replay,
});
const replays = (lista) => lista.map((p) => p.replay);

test('names: what a name keeps, and which names are valid as they stand', () => {
  // [case, typed, cleaned, valid as typed]
  const casos = [
    ['empty', '', '', false],
    ['only spaces', '   ', '', false],
    ['plain', 'Ana', 'Ana', true],
    ['the marks allowed', "O'Neil_J.-2", "O'Neil_J.-2", true],
    ['spaces at the ends taken off, inner ones kept', '  Ana  Bia ', 'Ana  Bia', false],
    ['accented Latin letters', 'Zoë Çaçá Łuk', 'Zoë Çaçá Łuk', true],
    ['cut to 12 code points, accents counted once', 'ááááááááááááá', 'áááááááááááá', false],
    ['a space the cut leaves at the end taken off', 'Joana Maria Silva', 'Joana Maria', false],
    ['control characters and an escape sequence', 'a\tb\u0000c\u001b[31m\u007f\u0085', 'abc31m', false],
    ['bidirectional overrides, isolates and marks', '\u202eab\u202ccd\u2066e\u2069\u200ff\u061c', 'abcdef', false],
    ['emoji, the times and division signs, other scripts', 'A😀B×÷Ж中', 'AB', false],
    ['a combining accent dropped, its letter kept', 'Jose\u0301', 'Jose', false],
    ['nothing left', '\u202e😀', '', false],
    ['longer than 12 only by dropped characters', 'a\u200bb\u200bc\u200bd\u200be\u200bf\u200bg', 'abcdefg', false],
  ];
  for (const [caso, nome, limpo, valido] of casos) {
    assert.strictEqual(tabelas.limpaNome(nome), limpo, caso);
    assert.strictEqual(tabelas.nomeValido(nome), valido, caso);
    assert.ok(limpo === '' || tabelas.nomeValido(limpo), `${caso}: the cleaned name is valid`);
  }
  assert.deepStrictEqual([tabelas.nomePadrao('pt'), tabelas.nomePadrao('en')], ['Jogador', 'Player']);
});

test('the tables: order, ties, the eleventh run, a run in both tables, the 30-day window', () => {
  const hoje = '2026-12-18';
  const dez = Array.from({ length: 10 }, (_, i) => corrida(`L${i}L${i}`, 100 - i));
  // [case, runs, day of the daily table, all-time table, daily table, runs kept]
  const casos = [
    ['a run goes in by its length', [corrida('AAAA', 9), corrida('BBBB', 29), corrida('CCCC', 13)], hoje,
      ['BBBB', 'CCCC', 'AAAA'], [], ['BBBB', 'CCCC', 'AAAA']],
    ['a tie goes to the earlier run, then to the replay\'s text', [
      corrida('ZZZZ', 21, '2026-12-18T10:00:01Z'), corrida('bbbb', 21, '2026-12-18T10:00:00Z'),
      corrida('aaaa', 21, '2026-12-18T10:00:00Z'), corrida('BBBB', 21, '2026-12-18T10:00:00Z')], hoje,
      ['BBBB', 'aaaa', 'bbbb', 'ZZZZ'], [], ['BBBB', 'aaaa', 'bbbb', 'ZZZZ']],
    ['an eleventh run leaves with its replay', [...dez, corrida('XXXX', 90)], hoje,
      replays(dez), [], replays(dez)],
    ['a better eleventh run takes its place (here before a tie that came later), the tenth leaves',
      [...dez, corrida('XXXX', 92, '2026-12-18T09:59:59Z')], hoje,
      [...replays(dez).slice(0, 8), 'XXXX', 'L8L8'], [], [...replays(dez).slice(0, 8), 'XXXX', 'L8L8']],
    ['a tie with the tenth that came later stays out', [...dez, corrida('XXXX', 91, '2026-12-18T11:00:00Z')], hoje,
      replays(dez), [], replays(dez)],
    ['a daily run in both tables is kept once', [...dez, corrida('DDDD', 200, '2026-12-18T09:00:00Z', hoje)], hoje,
      ['DDDD', ...replays(dez).slice(0, 9)], ['DDDD'], ['DDDD', ...replays(dez).slice(0, 9)]],
    ['a daily run out of the all-time table stays in its day\'s', [...dez, corrida('DDDD', 7, '2026-12-18T09:00:00Z', hoje)], hoje,
      replays(dez), ['DDDD'], [...replays(dez), 'DDDD']],
    ['daily tables of other days are not today\'s', [corrida('EEEE', 7, '2026-12-17T23:59:59Z', '2026-12-17'),
      corrida('FFFF', 5, '2026-12-18T00:00:00Z', hoje)], hoje, ['EEEE', 'FFFF'], ['FFFF'], ['EEEE', 'FFFF']],
    ['a day\'s eleventh daily run leaves', [...dez, ...Array.from({ length: 11 }, (_, i) => corrida(`D${i}D${i}`, 30 - i, '2026-12-18T09:00:00Z', hoje))], hoje,
      replays(dez), Array.from({ length: 10 }, (_, i) => `D${i}D${i}`), [...replays(dez), ...Array.from({ length: 10 }, (_, i) => `D${i}D${i}`)]],
    ['the 30-day window: a day table 29 days back kept, 30 days back dropped', [...dez,
      corrida('VVVV', 7, '2026-11-19T12:00:00Z', '2026-11-19'), corrida('WWWW', 7, '2026-11-18T23:00:00Z', '2026-11-18')], hoje,
      replays(dez), [], [...replays(dez), 'VVVV']],
    ['a free run of long ago in the all-time table stays', [corrida('OOOO', 50, '2020-01-01T00:00:00Z'),
      corrida('PPPP', 50, '2020-01-01T00:00:00Z', '2020-01-01')], hoje, ['OOOO', 'PPPP'], [], ['OOOO', 'PPPP']],
  ];
  for (const [caso, partidas, dia, geral, diaria, mantidas] of casos) {
    const t = { nome: null, partidas };
    assert.deepStrictEqual(replays(tabelas.geral(t)), geral, `${caso}: all-time`);
    assert.deepStrictEqual(replays(tabelas.diaria(t, dia)), diaria, `${caso}: daily`);
    assert.deepStrictEqual(replays(tabelas.mantem(t, hoje).partidas), mantidas, `${caso}: kept`);
  }
});

test('the tables\' file: written and read back, and every kind of damage refused', () => {
  const t = { nome: 'Zoë', partidas: [corrida('U1ZJTUJBUho=', 21, '2026-12-18T23:59:59Z', '2026-12-18', 'Zoë'), corrida('AAAA', 9)] };
  const texto = tabelas.escreve(t);
  assert.strictEqual(texto, 'space-vimba tabelas 1\nnome\tZoë\n' +
    'partida\t2026-12-18T23:59:59Z\tdiaria\t2026-12-18\t21\t4\t60\tZoë\tU1ZJTUJBUho=\n' +
    'partida\t2026-12-18T10:00:00Z\tlivre\t-\t9\t1\t60\tAna\tAAAA\n');
  assert.deepStrictEqual(tabelas.le(texto), t);
  assert.deepStrictEqual(tabelas.le('space-vimba tabelas 1\n'), { nome: null, partidas: [] });
  const linha = texto.split('\n')[2];
  const troca = (k, v) => { const f = linha.split('\t'); f[k] = v; return f.join('\t'); };
  const comLinha = (l) => `space-vimba tabelas 1\n${l}\n`;
  // [case, text, reason]
  const casos = [
    ['empty', '', 'cabeca'],
    ['another version', texto.replace('tabelas 1', 'tabelas 2'), 'cabeca'],
    ['CRLF line ends', texto.replace(/\n/g, '\r\n'), 'cabeca'],
    ['an unknown tag', comLinha('recorde\t9'), 'etiqueta'],
    ['an empty line', comLinha(''), 'etiqueta'],
    ['a field more', comLinha(linha + '\tx'), 'campos'],
    ['a field less', comLinha(linha.split('\t').slice(0, 8).join('\t')), 'campos'],
    ['a name line with a control character', comLinha('nome\tA\u001bB'), 'nome'],
    ['a run\'s name too long', comLinha(troca(7, 'abcdefghijklm')), 'nome'],
    ['a run\'s name with a bidi override', comLinha(troca(7, '\u202eAna')), 'nome'],
    ['a run\'s name empty', comLinha(troca(7, '')), 'nome'],
    ['a start without its Z', comLinha(troca(1, '2026-12-18T10:00:00')), 'inicio'],
    ['a start on 30 February', comLinha(troca(1, '2026-02-30T10:00:00Z')), 'inicio'],
    ['a start at 24:00', comLinha(troca(1, '2026-12-18T24:00:00Z')), 'inicio'],
    ['a kind neither free nor daily', comLinha(troca(2, 'semanal')), 'tipo'],
    ['a daily run without its day', comLinha(troca(3, '-')), 'dia'],
    ['a daily run on 31 November', comLinha(troca(3, '2026-11-31')), 'dia'],
    ['a free run with a day', comLinha(troca(2, 'livre')), 'dia'],
    ['a negative length', comLinha(troca(4, '-1')), 'numero'],
    ['a length with a leading zero', comLinha(troca(4, '021')), 'numero'],
    ['food eaten as a fraction', comLinha(troca(5, '4.5')), 'numero'],
    ['seconds beyond any run', comLinha(troca(6, '1000000001')), 'numero'],
    ['a replay in URL-safe base64', comLinha(troca(8, 'U1ZJTUJBUho-')), 'replay'],
    ['a replay without its padding', comLinha(troca(8, 'U1ZJTUJBUho')), 'replay'],
    ['no replay', comLinha(troca(8, '')), 'replay'],
    ['a replay whose padding hides bits', comLinha(troca(8, 'U1ZJTUJBUhp=')), 'replay'],
    ['more lines than any writer keeps', 'space-vimba tabelas 1\n' + 'nome\tAna\n'.repeat(4096), 'linhas'],
  ];
  for (const [caso, txt, motivo] of casos) {
    assert.throws(() => tabelas.le(txt), (e) => e.motivo === motivo, caso);
  }
  assert.throws(() => tabelas.deBytes(Buffer.from([0x73, 0xff, 0x0a])), (e) => e.motivo === 'utf8');
  // Several name lines: the last one counts, as in the game.
  assert.strictEqual(tabelas.le('space-vimba tabelas 1\nnome\tAna\nnome\tBia\n').nome, 'Bia');
});

test('two writers\' tables merged, and the storage\'s write-back of vimba.tab', () => {
  const hoje = '2026-12-18';
  const bytes = (t) => Buffer.from(tabelas.escreve(t));
  const arquivo = (nome, ...partidas) => ({ nome, partidas });
  const lido = (b) => tabelas.le(Buffer.from(b).toString('utf8'));
  const dez = Array.from({ length: 10 }, (_, i) => corrida(`L${i}L${i}`, 100 - i));
  // [case, the writer's, the stored, the runs kept with their names, the name line]
  const casos = [
    ['each writer\'s run kept', arquivo('Ana', corrida('AAAA', 9)), arquivo('Bia', corrida('BBBB', 13, undefined, null, 'Bia')),
      [['BBBB', 'Bia'], ['AAAA', 'Ana']], 'Ana'],
    ['a rename stored meanwhile is not undone', arquivo('Ana', corrida('AAAA', 9, undefined, null, 'Ana')),
      arquivo('Zé', corrida('AAAA', 9, undefined, null, 'Zé')), [['AAAA', 'Zé']], 'Ana'],
    ['a writer without a name line keeps the stored one', arquivo(null, corrida('AAAA', 9)), arquivo('Bia'),
      [['AAAA', 'Ana']], 'Bia'],
    ['the keep rule over the union: the ten best', arquivo('Ana', ...dez.slice(0, 5), corrida('XXXX', 1)),
      arquivo('Ana', ...dez.slice(5), corrida('YYYY', 99)), [...dez.slice(0, 2), corrida('YYYY', 99), ...dez.slice(2, 9)].map((p) => [p.replay, 'Ana']), 'Ana'],
  ];
  for (const [caso, meu, guardado, mantidas, nome] of casos) {
    const t = tabelas.mescla(meu, guardado, hoje);
    assert.deepStrictEqual(t.partidas.map((p) => [p.replay, p.nome]), mantidas, caso);
    assert.strictEqual(t.nome, nome, caso);
    const m = tabelas.mesclaArquivo(bytes(meu), bytes(guardado), hoje);
    assert.ok(m.escreve, `${caso}: nothing stored`);
    assert.deepStrictEqual(lido(m.escreve), t, `${caso}: the bytes stored`);
    assert.strictEqual(m.danificado, null, caso);
  }
  // The two writers' merges agree, whichever stores first.
  const a = arquivo('Ana', corrida('AAAA', 9)), b = arquivo('Ana', corrida('BBBB', 9, '2026-12-18T09:00:00Z'));
  const ab = tabelas.mescla(a, tabelas.mescla(b, arquivo(null), hoje), hoje);
  const ba = tabelas.mescla(b, tabelas.mescla(a, arquivo(null), hoje), hoje);
  assert.deepStrictEqual(ab.partidas, ba.partidas);

  const meu = bytes(arquivo('Ana', corrida('AAAA', 9)));
  // Nothing new: nothing written. Nothing stored: the tab's own, kept by the rule.
  assert.deepStrictEqual(tabelas.mesclaArquivo(meu, meu, hoje), { escreve: null, danificado: null });
  assert.deepStrictEqual(lido(tabelas.mesclaArquivo(meu, null, hoje).escreve), lido(meu));
  // A damaged stored file is handed back to be kept aside, and the tab's own takes its place.
  const estragado = Buffer.from('space-vimba tabelas 1\npartida\tlixo\n');
  const m = tabelas.mesclaArquivo(meu, estragado, hoje);
  assert.ok(Buffer.from(m.danificado).equals(estragado));
  assert.deepStrictEqual(lido(m.escreve), lido(meu));
  // A tab whose own file does not parse, or that has none, writes nothing.
  assert.deepStrictEqual(tabelas.mesclaArquivo(estragado, meu, hoje), { escreve: null, danificado: null });
  assert.deepStrictEqual(tabelas.mesclaArquivo(null, meu, hoje), { escreve: null, danificado: null });
});

test('the UTC day of a time, the next UTC midnight, a replay\'s base64', () => {
  const ms = (s) => Date.parse(s);
  // [time, its UTC day, the next UTC midnight]
  const casos = [
    ['2026-12-18T23:59:59.999Z', '2026-12-18', '2026-12-19T00:00:00.000Z'],
    ['2026-12-19T00:00:00.000Z', '2026-12-19', '2026-12-20T00:00:00.000Z'],
    ['2024-02-28T12:00:00.000Z', '2024-02-28', '2024-02-29T00:00:00.000Z'],
    ['2026-12-31T23:00:00.000Z', '2026-12-31', '2027-01-01T00:00:00.000Z'],
  ];
  for (const [quando, dia, meiaNoite] of casos) {
    assert.strictEqual(tabelas.diaUTC(ms(quando)), dia, quando);
    assert.strictEqual(new Date(tabelas.proximaMeiaNoite(ms(quando))).toISOString(), meiaNoite, quando);
  }
  assert.strictEqual(tabelas.instanteUTC(ms('2026-12-18T23:59:59.999Z')), '2026-12-18T23:59:59Z');
  assert.strictEqual(tabelas.somaDias('2026-03-01', -29), '2026-01-31');
  const golden = fs.readFileSync(path.join(PASTA_REPLAYS, goldens[0]));
  assert.ok(Buffer.from(tabelas.deBase64(tabelas.base64(golden))).equals(golden));
});
