// Web tests' fixture: the site served from 127.0.0.1 by a server process of the test's own, a
// headless Debian chromium of its own (fresh profile) driven by puppeteer-core, both ended by
// process id when the test ends, also on failure; and the picture helpers on the page's canvas.
// With VIMBA_MOTOR=firefox or webkit the browser is that engine's instead (motores.js), answering
// the same puppeteer calls the scenarios make.
//
//   teste(async () => {...})        runs a test: "ok" and status 0, or FALHA and status 1; the
//                                   engine's browser missing, SKIP and status 77
//   pula(motivo)                    ends the test as skipped (status 77), saying why
//   MOTOR                           the engine: chromium, firefox or webkit
//   PERFIL_EFEMERO                  why the engine's storage dies with the browser, or null
//   serve(pasta[, modo])            → 'http://127.0.0.1:PORT/'; modo: servidor.js's (compressing)
//   para_servidores()               ends every server the test started (the network gone)
//   abre_navegador([perfil])        → { navegador, perfil }
//   nova_pagina(navegador, url)     page opened at url, the game's console kept for failures
//   comeca(pagina)                  clicks the start screen's Play; waits for estado "jogando"
//   espera_estado(pagina, e, s)     waits up to s seconds for document.body.dataset.estado === e
//   quadro(pagina)                  the canvas as { largura, altura, rgba }
//   grava_bmp(q, arquivo)           a 24-bit BMP of a picture (what the Linux checkers read)
//   confere_tela(pagina)            the Linux arena check (confere_tela) on the canvas
//   segura(pagina, tecla, ms)       holds a key (puppeteer's names: 'ArrowDown', 'Escape', 'p')
//   toque(pagina, tecla)            a quick tap: down and up at once (the controls keep a tap
//                                   shorter than a frame, so none can be misread as a hold)
//   ate(condicao, s, pausa)         polls a condition until it gives a value, up to s seconds,
//                                   pausa ms apart (for state that events fill in); the value, or null
//   segura_ate_fim(pagina, tecla)   holds a key, repeating as a browser does, until the run ends
//   guardado(pagina, nome)          the bytes of the file nome (vimba.hi, ultima.vimba) in the page's
//                                   storage (Emscripten's IDBFS store FILE_DATA), numbers; or null
//   guarda(pagina, nome, conteudo)  puts a file into the page's storage as another page of the game
//                                   would leave it (conteudo: a string or bytes), or removes it (null)
//   copia_site(nome)                a copy of the site folder in a scratch folder, to damage
//   dados_site()                    the site's vimba.dat (shipped gzipped) inflated in a scratch file
//   cores([dados])                  { segmento, portal, estrela }: Sets of the colours only they show
//   celulas(q, cores, minimo)       the 20-pixel cells holding at least minimo pixels of those colours
//   cobra(q, c)                     the snake's cells ([coluna, linha], sorted by row then column)
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const motores = require('./motores');

const CHROMIUM = '/usr/bin/chromium';
const BANDEIRAS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

const SITE = process.env.VIMBA_SITE;
const CONFERE = process.env.VIMBA_CONFERE;
const TELA_WEB = process.env.VIMBA_TELA_WEB;

// Process ids to end when the test ends: the servers, and the browsers' process groups.
const servidores = new Set();
const navegadores = new Set();
const pastas = new Set();
const registro = [];   // the pages' console lines and errors, shown on failure

function encerra_processos() {
  for (const pid of navegadores) {
    try { process.kill(-pid, 'SIGKILL'); } catch (e) { /* already gone */ }
    try { process.kill(pid, 'SIGKILL'); } catch (e) { /* already gone */ }
  }
  navegadores.clear();
  for (const pid of servidores) {
    try { process.kill(pid, 'SIGKILL'); } catch (e) { /* already gone */ }
  }
  servidores.clear();
  if (!process.env.VIMBA_MANTEM) {
    for (const p of pastas) fs.rmSync(p, { recursive: true, force: true });
  }
}
process.on('exit', encerra_processos);
for (const sinal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.on(sinal, () => { console.error(`FALHA: ended by ${sinal}`); process.exit(1); });
}

class Falha extends Error {}
class Pulo extends Error {}

// Ends the test with a failure.
function falha(texto) { throw new Falha(texto); }

// Ends the test as skipped: what it checks cannot be seen in this engine or page.
function pula(motivo) { throw new Pulo(motivo); }
const PULADO = 77;   // CTest's SKIP_RETURN_CODE of the web scenarios

// Runs the test body; its status is the test's.
function teste(corpo) {
  const limite = setTimeout(() => {}, 1 << 30);   // keeps Node alive while the body awaits
  (async () => {
    if (!SITE || !fs.existsSync(path.join(SITE, 'index.html'))) {
      falha(`no web build at ${SITE}/index.html: run tools/web.sh`);
    }
    const falta = motores.falta();
    if (falta) pula(`${motores.MOTOR}: ${falta}`);
    await corpo();
  })().then(() => {
    clearTimeout(limite);
    console.log('ok');
    encerra_processos();
    process.exit(0);
  }, (erro) => {
    clearTimeout(limite);
    if (erro instanceof Pulo) {
      console.log(`SKIP: ${erro.message}`);
      encerra_processos();
      process.exit(PULADO);
    }
    const ultimas = registro.slice(-40);
    if (ultimas.length) console.error(`the page said (last ${ultimas.length} lines):\n  ${ultimas.join('\n  ')}`);
    console.error(`FALHA: ${erro instanceof Falha ? erro.message : (erro && erro.stack) || erro}`);
    encerra_processos();
    process.exit(1);
  });
}

// A scratch folder, removed when the test ends (kept with VIMBA_MANTEM=1).
function pasta_temporaria(nome) {
  const p = fs.mkdtempSync(path.join(os.tmpdir(), `vimba-web-${nome}-`));
  pastas.add(p);
  return p;
}

// Serves a folder from 127.0.0.1 at a free port (servidor.js, a process of its own), plain or in
// one of its compressing modes.
function serve(pasta, modo) {
  return new Promise((resolve, reject) => {
    const filho = spawn(process.execPath, [path.join(__dirname, 'servidor.js'), pasta, ...(modo ? [modo] : [])],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    servidores.add(filho.pid);
    let saida = '';
    const prazo = setTimeout(() => reject(new Falha('the web server did not start within 10 s')), 10000);
    filho.stdout.on('data', (d) => {
      saida += d;
      const m = /porta (\d+)/.exec(saida);
      if (m) {
        clearTimeout(prazo);
        resolve(`http://127.0.0.1:${m[1]}/`);
      }
    });
    filho.on('exit', (codigo) => {
      servidores.delete(filho.pid);
      clearTimeout(prazo);
      reject(new Falha(`the web server ended with status ${codigo}`));
    });
  });
}

// Ends the servers the test started (by process id), waiting until each has gone.
async function para_servidores() {
  for (const pid of [...servidores]) {
    try { process.kill(pid, 'SIGKILL'); } catch (e) { /* already gone */ }
    for (const limite = Date.now() + 10000; Date.now() < limite;) {
      try { process.kill(pid, 0); } catch (e) { break; }
      await espera(50);
    }
    servidores.delete(pid);
  }
}

// Starts chromium with a fresh profile folder, or with the given one (the same storage).
async function abre_navegador(perfil) {
  perfil = perfil || pasta_temporaria('perfil');
  if (motores.MOTOR !== 'chromium') {
    return { navegador: await motores.abre(perfil, (pid) => navegadores.add(pid)), perfil };
  }
  const navegador = await puppeteer.launch({
    executablePath: CHROMIUM,
    ignoreDefaultArgs: true,
    args: [...BANDEIRAS, `--accept-lang=${motores.lingua()}`, `--user-data-dir=${perfil}`, 'about:blank'],
    pipe: true,
    handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false,
    protocolTimeout: 60000,
  });
  const pid = navegador.process().pid;
  navegadores.add(pid);
  navegador.once('disconnected', () => navegadores.delete(pid));
  return { navegador, perfil };
}

// Closes a browser the ordinary way (its storage written out); killed when it does not end in 10 s.
async function fecha_navegador(navegador) {
  const pid = navegador.process().pid;
  const fim = new Promise((r) => navegador.process().once('exit', r));
  await Promise.race([navegador.close().catch(() => {}), new Promise((r) => setTimeout(r, 10000))]);
  await Promise.race([fim, new Promise((r) => setTimeout(r, 10000))]);
  try { process.kill(-pid, 'SIGKILL'); } catch (e) { /* ended */ }
  navegadores.delete(pid);
}

// Opens a new tab at the address; the page's console and errors go to the failure report.
async function nova_pagina(navegador, url) {
  const pagina = await navegador.newPage();
  pagina.on('console', (m) => registro.push(`console.${m.type()}: ${m.text()}`));
  pagina.on('pageerror', (e) => registro.push(`page error: ${e.message}`));
  pagina.on('requestfailed', (p) => registro.push(`request failed: ${p.url()} ${p.failure() && p.failure().errorText}`));
  await pagina.setViewport({ width: 1024, height: 768 });
  if (url) await pagina.goto(url, { waitUntil: 'load' });
  return pagina;
}

// Waits up to s seconds for the page's state (inicio, jogando, fim).
async function espera_estado(pagina, estado, s = 20) {
  try {
    await pagina.waitForFunction((e) => document.body && document.body.dataset.estado === e,
      { timeout: s * 1000, polling: 50 }, estado);
  } catch (e) {
    const agora = await pagina.evaluate(() => document.body && [document.body.dataset.estado,
      document.getElementById('mensagem') && document.getElementById('mensagem').textContent]).catch(() => ['?', '']);
    // At the end screen, what it says (a run that could not start says why).
    falha(`the page did not reach "${estado}" within ${s} s (it is "${agora[0]}"${agora[0] === 'fim' ? `, saying ${JSON.stringify(agora[1])}` : ''})`);
  }
}

// Starts the game from the start screen with a click on Play, as a player does.
async function comeca(pagina) {
  await espera_estado(pagina, 'inicio', 30);
  await pagina.click('#jogar');
  await espera_estado(pagina, 'jogando', 30);
}

// The canvas's pixels, straight from getImageData (no colour management on that path).
async function quadro(pagina) {
  const r = await pagina.evaluate(() => {
    const tela = document.getElementById('tela');
    const d = tela.getContext('2d').getImageData(0, 0, tela.width, tela.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return { largura: tela.width, altura: tela.height, dados: btoa(s) };
  });
  return { largura: r.largura, altura: r.altura, rgba: Buffer.from(r.dados, 'base64') };
}

// Writes a picture as an uncompressed 24-bit BMP, bottom row first.
function grava_bmp(q, arquivo) {
  const linha = Math.ceil(q.largura * 3 / 4) * 4;
  const b = Buffer.alloc(54 + linha * q.altura);
  b.write('BM', 0, 'latin1');
  b.writeUInt32LE(b.length, 2);
  b.writeUInt32LE(54, 10);
  b.writeUInt32LE(40, 14);
  b.writeInt32LE(q.largura, 18);
  b.writeInt32LE(q.altura, 22);
  b.writeUInt16LE(1, 26);
  b.writeUInt16LE(24, 28);
  b.writeUInt32LE(linha * q.altura, 34);
  for (let y = 0; y < q.altura; y++) {
    const o = 54 + (q.altura - 1 - y) * linha;
    for (let x = 0; x < q.largura; x++) {
      const i = (y * q.largura + x) * 4;
      b[o + 3 * x] = q.rgba[i + 2];
      b[o + 3 * x + 1] = q.rgba[i + 1];
      b[o + 3 * x + 2] = q.rgba[i];
    }
  }
  fs.writeFileSync(arquivo, b);
}

// Runs one of the Linux checkers; { ok, saida }.
function roda(programa, args) {
  const r = spawnSync(programa, args, { encoding: 'utf8', timeout: 60000 });
  if (r.error) falha(`${programa}: ${r.error.message}`);
  if (r.status === 2 || r.status === null) falha(`${programa} ${args.join(' ')}: ${r.stderr}`);
  return { ok: r.status === 0, saida: r.stdout + r.stderr };
}

// The arena check of the Linux end-to-end test on the canvas as it is now.
async function confere_tela(pagina, pasta, dados = dados_site()) {
  const bmp = path.join(pasta, 'tela.bmp');
  grava_bmp(await quadro(pagina), bmp);
  return roda(CONFERE, [bmp, dados]);
}

// Holds a key for ms milliseconds (one press with that delay: WebDriver times it in the browser).
async function segura(pagina, tecla, ms) {
  await pagina.keyboard.press(tecla, { delay: ms });
}

async function toque(pagina, tecla) {
  await pagina.keyboard.press(tecla);
}

async function guardado(pagina, nome) {
  return pagina.evaluate(async (nome) => {
    const pedido = (p) => new Promise((ok, erro) => { p.onsuccess = () => ok(p.result); p.onerror = () => erro(p.error); });
    for (const { name } of await indexedDB.databases()) {
      const banco = await pedido(indexedDB.open(name));
      try {
        if (!banco.objectStoreNames.contains('FILE_DATA')) continue;
        const loja = banco.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
        for (const chave of await pedido(loja.getAllKeys())) {
          if (String(chave).endsWith('/' + nome)) return Array.from((await pedido(loja.get(chave))).contents);
        }
      } finally {
        banco.close();
      }
    }
    return null;
  }, nome);
}

async function guarda(pagina, nome, conteudo) {
  const bytes = conteudo === null ? null : Array.from(typeof conteudo === 'string' ? Buffer.from(conteudo) : conteudo);
  const feito = await pagina.evaluate(async (nome, bytes) => {
    const pedido = (p) => new Promise((ok, erro) => { p.onsuccess = () => ok(p.result); p.onerror = () => erro(p.error); });
    if (!(await indexedDB.databases()).some((d) => d.name === '/jogo')) return 'no database /jogo';
    const banco = await pedido(indexedDB.open('/jogo'));
    try {
      const transacao = banco.transaction('FILE_DATA', 'readwrite');
      const gravada = new Promise((ok, erro) => { transacao.oncomplete = ok; transacao.onabort = () => erro(transacao.error); });
      const loja = transacao.objectStore('FILE_DATA');
      // The shape Emscripten's file system stores a file in: a regular file, rw for all.
      if (bytes === null) loja.delete('/jogo/' + nome);
      else loja.put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(bytes) }, '/jogo/' + nome);
      await gravada;   // on disk only once the transaction has completed
      return 'ok';
    } finally {
      banco.close();
    }
  }, nome, bytes);
  if (feito !== 'ok') falha(`could not store ${nome}: ${feito}`);
}

// Waits up to 30 s for a picture of the canvas with the whole arena (confere_tela); fails naming
// when, with the last check's output.
async function espera_arena(pagina, pasta, quando) {
  let ultimo = null;
  for (const limite = Date.now() + 30000; Date.now() < limite; await espera(100)) {
    ultimo = await confere_tela(pagina, pasta);
    if (ultimo.ok) return;
  }
  falha(`${quando}: no picture showed the whole arena in 30 s:\n${ultimo && ultimo.saida}`);
}

// Waits up to s seconds for the page's service worker to hold the build: 'ativo', else what was
// last seen. A worker enters the registration's active slot only once its install (which fetches
// and checks every file) has succeeded, so the slot is the sign; not the worker's state, which
// WebKitGTK was seen to leave at 'installing' on an object it had handed out before, with the
// worker already in the active slot (and a reload served by it).
async function trabalhador_ativo(pagina, s = 120) {
  let visto = null;
  for (const limite = Date.now() + s * 1000; Date.now() < limite; await espera(250)) {
    visto = await pagina.evaluate(async () => {
      if (!navigator.serviceWorker) return 'no serviceWorker in this page';
      const r = await navigator.serviceWorker.getRegistration();
      if (!r) return 'not registered';
      if (r.active) return 'ativo';
      const estado = (w) => (w ? w.state : 'none');
      return `not active yet (installing: ${estado(r.installing)}, waiting: ${estado(r.waiting)})`;
    });
    if (visto === 'ativo') break;
  }
  return visto;
}

async function ate(condicao, s = 10, pausa = 0) {
  const limite = Date.now() + s * 1000;
  do {
    const v = await condicao();
    if (v) return v;
    if (pausa) await espera(pausa);
  } while (Date.now() < limite);
  return null;
}

// Holds a key down until the page says the run has ended (state "fim", up to s seconds), with
// the repeated key-down events a browser sends for a held key every 33 ms, then releases it.
async function segura_ate_fim(pagina, tecla, s = 30) {
  await pagina.keyboard.down(tecla);
  const limite = Date.now() + s * 1000;
  try {
    while (await pagina.evaluate(() => document.body.dataset.estado) !== 'fim') {
      if (Date.now() > limite) falha(`holding ${tecla}: the page did not reach "fim" within ${s} s`);
      await espera(33);
      await pagina.keyboard.down(tecla);
    }
  } finally {
    await pagina.keyboard.up(tecla).catch(() => {});
  }
}

function espera(ms) { return new Promise((r) => setTimeout(r, ms)); }

// The site's vimba.dat, which it ships gzipped (vimba.dat.gz), inflated once into a scratch file
// (an older build, measured by a bench for comparison, has it as it is).
let dadosInflados = null;
function dados_site() {
  if (!fs.existsSync(path.join(SITE, 'vimba.dat.gz'))) return path.join(SITE, 'vimba.dat');
  if (!dadosInflados) {
    dadosInflados = path.join(pasta_temporaria('dados'), 'vimba.dat');
    fs.writeFileSync(dadosInflados, require('zlib').gunzipSync(fs.readFileSync(path.join(SITE, 'vimba.dat.gz'))));
  }
  return dadosInflados;
}

// A copy of the site folder in a scratch folder.
function copia_site(nome) {
  const destino = pasta_temporaria(nome);
  fs.cpSync(SITE, destino, { recursive: true });
  return destino;
}

// The colours that only the segment image, only the portal image, and the stars show on the canvas
// (from tela_web, which reads the data file), as Sets of 0xRRGGBB.
function cores(dados = dados_site()) {
  const r = roda(TELA_WEB, ['cores', dados]);
  if (!r.ok) falha(`tela_web cores: ${r.saida}`);
  const c = { segmento: new Set(), portal: new Set(), estrela: new Set() };
  for (const linha of r.saida.trim().split('\n')) {
    const [nome, vr, vg, vb] = linha.split(' ');
    c[nome].add((+vr << 16) | (+vg << 8) | +vb);
  }
  if (!c.segmento.size || !c.portal.size || !c.estrela.size) falha(`no colours of their own: ${r.saida}`);
  return c;
}

const CELULA = 20;

// The cells ([coluna, linha]) of the 32 x 24 grid holding at least `minimo` pixels of the colours.
function celulas(q, conjunto, minimo) {
  const colunas = Math.floor(q.largura / CELULA);
  const conta = new Map();
  for (let y = 0; y < q.altura; y++) {
    for (let x = 0; x < q.largura; x++) {
      const i = (y * q.largura + x) * 4;
      if (conjunto.has((q.rgba[i] << 16) | (q.rgba[i + 1] << 8) | q.rgba[i + 2])) {
        const k = Math.floor(y / CELULA) * colunas + Math.floor(x / CELULA);
        conta.set(k, (conta.get(k) || 0) + 1);
      }
    }
  }
  return [...conta].filter(([, n]) => n >= minimo).map(([k]) => [k % colunas, Math.floor(k / colunas)])
    .sort((p, s) => p[1] - s[1] || p[0] - s[0]);
}

// A segment covers about 40% of its cell: a cell is the snake's from a fifth.
function cobra(q, c) { return celulas(q, c.segmento, CELULA * CELULA / 5); }

module.exports = {
  cores, celulas, cobra,
  SITE, CONFERE, TELA_WEB, falha, teste, pasta_temporaria, serve, para_servidores, abre_navegador, fecha_navegador,
  MOTOR: motores.MOTOR, PERFIL_EFEMERO: motores.PERFIL_EFEMERO, pula,
  nova_pagina, espera_estado, comeca, quadro, grava_bmp, roda, confere_tela, segura, segura_ate_fim, toque, ate, espera, guardado, guarda, copia_site,
  trabalhador_ativo, espera_arena,
  dados_site,
  registro,
};
