// The online table's pure part (web/pagina/placar.js) under Node's own test runner: the server's
// address from placar.json, the content policy's say, the requests' addresses, the server's
// answers read as hostile input, what a send's status means, and the queue. Needs no browser.
//   node tests/web/placar_unidade.js      (VIMBA_FONTE: the source tree, else this file's)
'use strict';
const { test } = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');

const FONTE = process.env.VIMBA_FONTE || path.join(__dirname, '..', '..');
const placar = require(path.join(FONTE, 'web', 'pagina', 'placar.js'));

test('placar.json: the addresses used, and every other one refused', () => {
  const casos = [
    ['{"endereco": "https://placar.example.org"}', 'https://placar.example.org'],
    ['{"endereco": "https://placar.example.org:8443/vimba/"}', 'https://placar.example.org:8443/vimba'],
    ['{"endereco": "http://127.0.0.1:8642"}', 'http://127.0.0.1:8642'],
    ['{"endereco": "http://localhost:8642/"}', 'http://localhost:8642'],
    ['{"endereco": "http://[::1]:8642"}', 'http://[::1]:8642'],
    ['{"endereco": "HTTPS://Placar.Example.org"}', 'https://placar.example.org'],
    ['{"endereco": "http://placar.example.org"}', null],          // plain http elsewhere
    ['{"endereco": "http://127.0.0.1.example.org"}', null],       // looks local, is not
    ['{"endereco": "http://localhost.example.org"}', null],
    ['{"endereco": "ftp://placar.example.org"}', null],
    ['{"endereco": "javascript:alert(1)"}', null],
    ['{"endereco": "https://user:senha@placar.example.org"}', null],
    ['{"endereco": "https://placar.example.org/?x=1"}', null],
    ['{"endereco": "https://placar.example.org/#x"}', null],
    ['{"endereco": "https://placar.example.org/a b"}', null],
    ['{"endereco": "https://placar.exámple.org"}', null],
    ['{"endereco": "https://"}', null],
    [`{"endereco": "https://${'a'.repeat(200)}.org"}`, null],
    ['{"endereco": ["https://placar.example.org"]}', null],
    ['{"endereco": ""}', null],
    ['{}', null],
    ['null', null],
    ['', null],
    ['<html>not found</html>', null],
  ];
  for (const [texto, esperado] of casos) assert.strictEqual(placar.endereco(texto), esperado, texto);
});

test('the content policy: the server reached only when connect-src names its origin', () => {
  const PAGINA = 'https://jogo.example.org';
  const base = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; ";
  const casos = [
    [base + "connect-src 'self'", 'https://placar.example.org', false],
    [base + "connect-src 'self' https://placar.example.org", 'https://placar.example.org', true],
    [base + "connect-src 'self' https://placar.example.org/", 'https://placar.example.org', true],
    [base + "connect-src 'self' https://outro.example.org", 'https://placar.example.org', false],
    [base + "connect-src 'self' https://placar.example.org:8443", 'https://placar.example.org', false],
    [base + "connect-src 'self'", PAGINA, true],                   // the page's own origin
    [base + "connect-src 'none'", PAGINA, false],
    ["default-src 'self'", 'https://placar.example.org', false],  // no connect-src: default-src's
    ["script-src 'self'", 'https://placar.example.org', true],    // nothing said about connecting
  ];
  for (const [politica, alvo, esperado] of casos) {
    assert.strictEqual(placar.politicaPermite(politica, alvo, PAGINA), esperado, `${politica} | ${alvo}`);
  }
  // The page as built says 'self' alone.
  const html = fs.readFileSync(path.join(FONTE, 'web', 'index.html'), 'utf8');
  const meta = /http-equiv="Content-Security-Policy" content="([^"]+)"/.exec(html)[1];
  assert.strictEqual(placar.politicaPermite(meta, 'https://placar.example.org', PAGINA), false);
});

test('web/placar.sh points a site at a server and back, refusing an address the page would refuse', () => {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'vimba-placar-sh-'));
  try {
    fs.copyFileSync(path.join(FONTE, 'web', 'index.html'), path.join(site, 'index.html'));
    const roda = (...args) => spawnSync('bash', [path.join(FONTE, 'web', 'placar.sh'), site, ...args], { encoding: 'utf8' });
    const politica = () => /connect-src [^;"]*/.exec(fs.readFileSync(path.join(site, 'index.html'), 'utf8'))[0];
    let r = roda('https://placar.example.org/');
    assert.strictEqual(r.status, 0, r.stderr);
    assert.strictEqual(placar.endereco(fs.readFileSync(path.join(site, 'placar.json'), 'utf8')), 'https://placar.example.org');
    assert.strictEqual(politica(), "connect-src 'self' https://placar.example.org");
    r = roda('http://127.0.0.1:8642');   // another server replaces the first
    assert.strictEqual(r.status, 0, r.stderr);
    assert.strictEqual(politica(), "connect-src 'self' http://127.0.0.1:8642");
    r = roda('http://placar.example.org');
    assert.strictEqual(r.status, 2);
    assert.strictEqual(politica(), "connect-src 'self' http://127.0.0.1:8642");   // left as it was
    r = roda();
    assert.strictEqual(r.status, 0, r.stderr);
    assert.ok(!fs.existsSync(path.join(site, 'placar.json')));
    assert.strictEqual(politica(), "connect-src 'self'");
  } finally {
    fs.rmSync(site, { recursive: true, force: true });
  }
});

test('the requests\' addresses: a name with an apostrophe, accents, spaces or markup travels as a query value', () => {
  const B = 'https://placar.example.org/vimba';
  assert.strictEqual(placar.urlEnvio(B, "Zoë O'Brien"), `${B}/v1/runs?name=Zo%C3%AB%20O'Brien`);
  assert.strictEqual(new URL(placar.urlEnvio(B, 'a&name=b#c<b>')).searchParams.get('name'), 'a&name=b#c<b>');
  assert.strictEqual(placar.urlGeral(B), `${B}/v1/tables/all-time?n=10`);
  assert.strictEqual(placar.urlDiaria(B, '2026-12-18'), `${B}/v1/tables/daily/2026-12-18?n=10`);
  assert.strictEqual(placar.urlReplay(B, 42), `${B}/v1/runs/42/replay`);
});

const ENTRADA = { id: 7, name: 'Ana', length: 12, food: 8, time: 95, played_at: '2026-12-18T10:00:00Z', table: 'all-time', rank: 3 };

test('the server\'s entries read as hostile input: names cleaned, fields of the wrong kind refused', () => {
  assert.deepStrictEqual(placar.entrada(ENTRADA), { id: 7, nome: 'Ana', tamanho: 12, comidas: 8, segundos: 95, posicao: 3,
    diaria: false, dia: null, inicio: '2026-12-18T10:00:00Z' });
  const diaria = placar.entrada({ ...ENTRADA, table: 'daily', day: '2026-12-18' });
  assert.strictEqual(diaria.diaria, true);
  assert.strictEqual(diaria.dia, '2026-12-18');
  const nomes = [
    ['<img src=x onerror=alert(1)>', 'img srcx one'],
    ['<b>Ana</b>', 'bAnab'],
    ['\u202eAna\u200f', 'Ana'],
    ['😀', '?'],
    ['', '?'],
    ['Zoë O\'Brien-Ávila', 'Zoë O\'Brien-'],
  ];
  for (const [nome, mostrado] of nomes) assert.strictEqual(placar.entrada({ ...ENTRADA, name: nome }).nome, mostrado, nome);
  const ruins = [
    ['id missing', { ...ENTRADA, id: undefined }], ['id as text', { ...ENTRADA, id: '7' }], ['id 0', { ...ENTRADA, id: 0 }],
    ['id fractional', { ...ENTRADA, id: 1.5 }], ['name not text', { ...ENTRADA, name: { toString: 1 } }],
    ['name huge', { ...ENTRADA, name: 'a'.repeat(5000) }], ['length negative', { ...ENTRADA, length: -1 }],
    ['length huge', { ...ENTRADA, length: 1e12 }], ['rank 0', { ...ENTRADA, rank: 0 }], ['food as text', { ...ENTRADA, food: '8' }],
    ['another table', { ...ENTRADA, table: 'weekly' }], ['daily without a day', { ...ENTRADA, table: 'daily' }],
    ['daily with markup for a day', { ...ENTRADA, table: 'daily', day: '<b>2026</b>' }], ['not an object', 'Ana'], ['null', null],
  ];
  for (const [caso, j] of ruins) assert.strictEqual(placar.entrada(j), null, caso);
  assert.strictEqual(placar.entrada({ ...ENTRADA, played_at: '<script>' }).inicio, null);
});

test('tables and a run\'s neighbours: in order, the unreadable left out, the run marked, bounded', () => {
  const e = (id, rank) => ({ ...ENTRADA, id, rank });
  assert.deepStrictEqual(placar.leTabela(JSON.stringify({ table: 'all-time', entries: [e(1, 1), { id: 'x' }, e(2, 2)] }))
    .map((x) => x.id), [1, 2]);
  assert.strictEqual(placar.leTabela(JSON.stringify({ entries: Array.from({ length: 500 }, (_, i) => e(i + 1, i + 1)) })).length, 10);
  for (const t of ['', '{', '{"entries": 3}', '[]', '"entries"']) assert.strictEqual(placar.leTabela(t), null, t);
  const v = placar.leVizinhos(JSON.stringify({ entry: e(5, 3), above: [e(3, 1), e(4, 2)], below: [e(6, 4)] }));
  assert.deepStrictEqual(v.map((x) => [x.id, !!x.eu]), [[3, false], [4, false], [5, true], [6, false]]);
  assert.deepStrictEqual(placar.leVizinhos(JSON.stringify({ entry: e(5, 1) })).map((x) => x.id), [5]);
  assert.strictEqual(placar.leVizinhos(JSON.stringify({ above: [e(3, 1)] })), null);
  assert.strictEqual(placar.leVizinhos('not json'), null);
});

test('what a send\'s answer means, and its words in both languages', () => {
  const corpo = JSON.stringify(ENTRADA);
  const casos = [
    [201, corpo, 'aceita'], [200, corpo, 'aceita'],
    [201, 'not json', 'espera'], [200, '{"id": 1}', 'espera'],   // taken, perhaps; sent again later, answered the same
    [0, '', 'espera'], [408, '', 'espera'], [429, '{"error": "slow down"}', 'espera'], [500, '', 'espera'], [503, '', 'espera'],
    [400, '{"error": "bad name"}', 'recusada:nome'], [413, '', 'recusada:grande'],
    [422, '{"error": "refused", "reason": "leaves its file", "frame": 3}', 'recusada:confere'],
    [410, '', 'recusada:outra'], [404, '', 'recusada:outra'],
  ];
  for (const [status, texto, esperado] of casos) {
    const r = placar.resultado(status, texto);
    assert.strictEqual(r.tipo + (r.motivo ? ':' + r.motivo : ''), esperado, `${status} ${texto}`);
  }
  // The words, from the page's own texts in each language (textos.js run with a stand-in page).
  for (const lingua of ['pt-BR', 'en']) {
    const textos = carregaTextos(lingua);
    const diz = (status, texto) => placar.descreve(placar.resultado(status, texto), textos, 2);
    const todas = [diz(201, corpo), diz(201, JSON.stringify({ ...ENTRADA, table: 'daily', day: '2026-12-18' })), diz(0, ''),
      diz(400, ''), diz(413, ''), diz(422, ''), diz(410, ''), placar.descreve({ tipo: 'espera', cheia: true }, textos, 100)];
    for (const t of todas) assert.ok(typeof t === 'string' && t.length > 10 && !/%[a-z]|undefined/.test(t), `${lingua}: ${t}`);
    assert.strictEqual(new Set(todas).size, todas.length, `${lingua}: two outcomes said alike`);
    assert.match(todas[0], /\b3\b/);
    assert.match(todas[1], /\b3\b.*2026-12-18/);
    assert.match(todas[2], /\b2\b/);
    assert.match(todas[6], /410/);
  }
});

// The page's texts as textos.js gives them to a browser of that language.
function carregaTextos(lingua) {
  const janela = {};
  const documento = { documentElement: {}, querySelectorAll: () => [] };
  new Function('window', 'navigator', 'document', fs.readFileSync(path.join(FONTE, 'web', 'textos.js'), 'utf8'))(
    janela, { languages: [lingua] }, documento);
  return janela.vimbaTexto;
}

test('the queue: in order, each run once, bounded; damaged or foreign items left out', () => {
  let f = [];
  for (let i = 0; i < placar.FILA_MAXIMA; i++) f = placar.enfileira(f, 'Ana', `replay${i}`);
  assert.strictEqual(f.length, placar.FILA_MAXIMA);
  assert.strictEqual(placar.enfileira(f, 'Ana', 'mais um'), null);                 // full: not kept
  assert.strictEqual(placar.enfileira(f, 'Bia', 'replay5'), f);                    // waiting already
  f = placar.retira(f, 'replay0');
  assert.strictEqual(f[0].replay, 'replay1');
  f = placar.enfileira(f, 'Bia', 'novo');
  assert.deepStrictEqual(f[f.length - 1], { nome: 'Bia', replay: 'novo' });
  assert.deepStrictEqual(placar.leFila(JSON.stringify(f)), f);
  const guardada = JSON.stringify([{ nome: 'Ana', replay: 'AAAA' }, { nome: '<b>x</b>', replay: 'BBBB' }, { nome: 'Ana' },
    null, { nome: 'Ana', replay: 'AAAA' }, { nome: 'Bia', replay: 'CCCC', extra: '<script>' }]);
  assert.deepStrictEqual(placar.leFila(guardada), [{ nome: 'Ana', replay: 'AAAA' }, { nome: 'Bia', replay: 'CCCC' }]);
  for (const t of [null, '', '{', '{"a": 1}', '"x"']) assert.deepStrictEqual(placar.leFila(t), [], String(t));
});
