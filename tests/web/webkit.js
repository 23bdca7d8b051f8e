// WebKit for the web tests: WebKitGTK's MiniBrowser driven by WebKitWebDriver over the W3C
// WebDriver protocol (a small client over fetch), on an Xvfb display of the test's own. It
// answers the part of puppeteer's Browser and Page that the scenarios use, so the same scenario
// runs here as in Chromium and Firefox:
//   Browser: newPage(), close(), process(), version(), once()/on() (no events)
//   Page:    goto, reload, title, close, evaluate, waitForFunction, click, $, $eval, setViewport,
//            keyboard.down/up/press, touchscreen.touchStart/touchMove/touchEnd, on() (no console events:
//            WebDriver classic has none)
// Functions given to evaluate run in the page from their source text, as in puppeteer: they
// must use only their arguments, which travel as JSON, as does what they return.
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');

const DRIVER = '/usr/bin/WebKitWebDriver';
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const PRAZO_INICIO_MS = 60000;   // the driver and its first browser under a loaded machine

// WebDriver's codes for the keys puppeteer names (a single character stands for itself).
const TECLAS = {
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004', Backspace: '\uE003', Space: ' ',
  Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
};

// What is missing to run WebKit here, or null.
function falta() {
  for (const [arquivo, pacote] of [[DRIVER, 'webkit2gtk-driver'], [MINIBROWSER, 'libwebkit2gtk-4.1-0'],
    ['/usr/bin/Xvfb', 'xvfb']]) {
    if (!fs.existsSync(arquivo)) return `${arquivo} is missing (Debian's ${pacote}; tools/deps.sh check installs it)`;
  }
  return null;
}

// A free TCP port on 127.0.0.1.
function porta_livre() {
  return new Promise((ok, erro) => {
    const s = net.createServer();
    s.once('error', erro);
    s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => ok(p)); });
  });
}

const espera = (ms) => new Promise((r) => setTimeout(r, ms));

// Starts Xvfb on the first free display (it writes the number it took); { pid, display }.
function inicia_xvfb(registra) {
  return new Promise((ok, erro) => {
    const x = spawn('Xvfb', ['-displayfd', '1', '-noreset', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'pipe', 'ignore'], detached: true });
    registra(x.pid);
    let saida = '';
    const prazo = setTimeout(() => erro(new Error('Xvfb did not start within 10 s')), 10000);
    x.stdout.on('data', (d) => {
      saida += d;
      if (/\n/.test(saida)) { clearTimeout(prazo); ok({ pid: x.pid, display: `:${saida.trim()}` }); }
    });
    x.once('exit', (c) => { clearTimeout(prazo); erro(new Error(`Xvfb ended with status ${c}`)); });
  });
}

// One WebDriver command; the value, or an Error carrying WebDriver's error code.
async function comando(base, metodo, caminho, corpo) {
  const r = await fetch(base + caminho, {
    method: metodo,
    headers: { 'Content-Type': 'application/json; charset=utf-8' },
    body: corpo === undefined ? undefined : JSON.stringify(corpo),
  });
  const j = await r.json();
  if (!r.ok || (j.value && j.value.error)) {
    const e = new Error(`WebDriver ${metodo} ${caminho}: ${j.value && j.value.error}: ${j.value && j.value.message}`);
    e.codigo = j.value && j.value.error;
    throw e;
  }
  return j.value;
}

// The script that runs f(...args) in the page and answers its value, or its error. The function's
// source goes into the script itself, which the driver compiles: the page's content security
// policy forbids eval, and rightly so.
function embrulho(fonte) {
  return `const pronto = arguments[arguments.length - 1];
  const args = arguments[0];
  const f = (${fonte});
  Promise.resolve().then(() => f.apply(null, args)).then(
    (v) => pronto({ valor: v === undefined ? null : v }),
    (e) => pronto({ erro: String(e && e.stack || e) }));`;
}

class Pagina {
  constructor(navegador, janela) {
    this.navegador = navegador;
    this.janela = janela;
    // WebKitGTK's driver sends nothing for a key pressed again while down, where a browser
    // repeats a held key: such a repeat goes as a release and a press in one action.
    const presas = new Set();
    const teclas = (acoes) => this.acoes([{ type: 'key', id: 'teclado', actions: acoes }]);
    this.keyboard = {
      down: (tecla) => {
        const k = codigo(tecla);
        const acoes = presas.has(k) ? [{ type: 'keyUp', value: k }, { type: 'keyDown', value: k }] : [{ type: 'keyDown', value: k }];
        presas.add(k);
        return teclas(acoes);
      },
      up: (tecla) => { presas.delete(codigo(tecla)); return teclas([{ type: 'keyUp', value: codigo(tecla) }]); },
      // Down, held, up in one action: the driver times the hold, not the commands' round trips.
      press: (tecla, opcoes = {}) => {
        const k = codigo(tecla);
        return teclas([{ type: 'keyDown', value: k }, { type: 'pause', duration: opcoes.delay || 0 }, { type: 'keyUp', value: k }]);
      },
    };
    // A touch pointer, its moves sent as one action at the lift (WebKitGTK delivers it to the
    // page as a mouse: see deslize_test.js).
    let dedo = [];
    this.touchscreen = {
      touchStart: async (x, y) => {
        dedo = [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) }, { type: 'pointerDown', button: 0 }];
      },
      touchMove: async (x, y) => { dedo.push({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 16 }); },
      touchEnd: () => {
        const acoes = [...dedo, { type: 'pointerUp', button: 0 }];
        dedo = [];
        return this.acoes([{ type: 'pointer', id: 'dedo', parameters: { pointerType: 'touch' }, actions: acoes }]);
      },
    };
  }

  // A command in this page's window (switched to first when another one is current).
  async cmd(metodo, caminho, corpo) {
    const n = this.navegador;
    if (n.atual !== this.janela) {
      await n.cmd('POST', '/window', { handle: this.janela });
      n.atual = this.janela;
    }
    return n.cmd(metodo, caminho, corpo);
  }

  acoes(lista) { return this.cmd('POST', '/actions', { actions: lista }); }
  on() { return this; }
  async setViewport(v) { await this.cmd('POST', '/window/rect', { width: v.width, height: v.height }).catch(() => {}); }
  async goto(url) { await this.cmd('POST', '/url', { url }); }
  async reload() { await this.cmd('POST', '/refresh', {}); }
  title() { return this.cmd('GET', '/title'); }

  evaluate(f, ...args) {
    return this.executa(typeof f === 'function' ? String(f) : `() => (${f})`, args);
  }

  // Runs the function whose source is given with these arguments in the page (evaluate, $eval).
  async executa(fonte, args) {
    const r = await this.cmd('POST', '/execute/async', { script: embrulho(fonte), args: [args] });
    if (r && r.erro !== undefined) throw new Error(`in the page: ${r.erro}`);
    return r && r.valor;
  }

  // Polls f in the page until it returns something true (puppeteer's timeout and polling, in ms).
  async waitForFunction(f, opcoes = {}, ...args) {
    const ms = opcoes.timeout || 30000;
    const limite = Date.now() + ms;
    for (;;) {
      if (await this.evaluate(f, ...args)) return true;
      if (Date.now() > limite) throw new Error(`waitForFunction: not true within ${ms} ms`);
      await espera(typeof opcoes.polling === 'number' ? opcoes.polling : 100);
    }
  }

  // The element's own click (scrolled into view, at its centre).
  async click(seletor) {
    const e = await this.cmd('POST', '/element', { using: 'css selector', value: seletor });
    await this.cmd('POST', `/element/${Object.values(e)[0]}/click`, {});
  }

  // f(element, ...args) in the page for the first element matching the selector.
  $eval(seletor, f, ...args) {
    const fonte = `(s, ...a) => {
      const e = document.querySelector(s);
      if (!e) throw new Error('no element ' + s);
      return (${String(f)}).apply(null, [e, ...a]);
    }`;
    return this.executa(fonte, [seletor, ...args]);
  }

  // A handle on the first element matching the selector, or null; it evaluates as $eval.
  async $(seletor) {
    if (!await this.evaluate((s) => document.querySelector(s) !== null, seletor)) return null;
    return { evaluate: (f, ...args) => this.$eval(seletor, f, ...args) };
  }

  // Closes the window; commands then go to one still open (a new window needs a current one).
  async close() {
    const n = this.navegador;
    const resto = await this.cmd('DELETE', '/window').catch(() => []);
    n.paginas.delete(this);
    n.atual = null;
    if (resto.length) {
      await n.cmd('POST', '/window', { handle: resto[0] });
      n.atual = resto[0];
    }
  }
}

// The code of a key as WebDriver takes it.
function codigo(tecla) {
  if (TECLAS[tecla]) return TECLAS[tecla];
  if ([...tecla].length === 1) return tecla;
  throw new Error(`no WebDriver code for the key ${tecla}`);
}

class Navegador {
  constructor(base, sessao, driver, xvfb, versao) {
    this.base = base;
    this.sessao = sessao;
    this.driver = driver;
    this.xvfb = xvfb;
    this.versao = versao;
    this.atual = null;     // the window commands go to
    this.paginas = new Set();
  }

  cmd(metodo, caminho, corpo) { return comando(this.base, metodo, `/session/${this.sessao}${caminho}`, corpo); }
  process() { return this.driver; }
  version() { return Promise.resolve(`WebKitGTK/${this.versao}`); }
  on() { return this; }
  once() { return this; }

  // A page: a new window each time (the session's first one stays open on about:blank, as
  // Chromium's first tab does: closing the last window would end the session).
  async newPage() {
    const janela = (await this.cmd('POST', '/window/new', { type: 'window' })).handle;
    const p = new Pagina(this, janela);
    this.paginas.add(p);
    return p;
  }

  // Ends the session (the browser closes, its storage written), then the driver and the display.
  async close() {
    await Promise.race([comando(this.base, 'DELETE', `/session/${this.sessao}`).catch(() => {}), espera(10000)]);
    for (const pid of [this.driver.pid, this.xvfb.pid]) {
      try { process.kill(-pid, 'SIGTERM'); } catch (e) { /* already gone */ }
    }
  }
}

// WebKitGTK takes the browser's language from the locale (LC_ALL), which this machine may not
// have: the locale of the first language asked for ("pt-BR" gives pt_BR.UTF-8) is made with
// localedef into a folder of the tests' own, once, and named through LOCPATH.
function local_da_lingua(lingua) {
  const base = lingua.split(',')[0].replace('-', '_');
  const nome = `${base}.UTF-8`;
  const pasta = path.join(os.tmpdir(), 'vimba-locales');
  if (!fs.existsSync(path.join(pasta, nome, 'LC_CTYPE'))) {
    const rascunho = fs.mkdtempSync(path.join(os.tmpdir(), 'vimba-locale-'));
    const r = spawnSync('localedef', ['-i', base, '-f', 'UTF-8', path.join(rascunho, nome)], { encoding: 'utf8', timeout: 120000 });
    if (!fs.existsSync(path.join(rascunho, nome, 'LC_CTYPE'))) {
      throw new Error(`localedef could not make ${nome}: ${r.stderr || r.error}`);
    }
    fs.mkdirSync(pasta, { recursive: true });
    try { fs.renameSync(path.join(rascunho, nome), path.join(pasta, nome)); } catch (e) { /* made meanwhile by another test */ }
    fs.rmSync(rascunho, { recursive: true, force: true });
  }
  return { LOCPATH: pasta, LC_ALL: nome };
}

// Starts Xvfb, WebKitWebDriver and a MiniBrowser session whose storage lives in the profile
// folder. registra(pid) is given every process group started, for the test to end them.
async function abre(perfil, registra) {
  const xvfb = await inicia_xvfb(registra);
  const porta = await porta_livre();
  fs.mkdirSync(path.join(perfil, 'dados'), { recursive: true });
  fs.mkdirSync(path.join(perfil, 'cache'), { recursive: true });
  const env = { ...process.env, DISPLAY: xvfb.display, XDG_DATA_HOME: path.join(perfil, 'dados'),
    XDG_CACHE_HOME: path.join(perfil, 'cache'), XDG_CONFIG_HOME: path.join(perfil, 'config'),
    ...local_da_lingua(require('./motores').lingua()) };
  const driver = spawn(DRIVER, [`--port=${porta}`, '--host=local'], { env, stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  registra(driver.pid);
  let erros = '';
  driver.stderr.on('data', (d) => { erros = (erros + d).slice(-4000); });
  const base = `http://127.0.0.1:${porta}`;
  const limite = Date.now() + PRAZO_INICIO_MS;
  for (;;) {
    try {
      const s = await comando(base, 'GET', '/status');
      if (s && s.ready) break;
    } catch (e) { /* not listening yet */ }
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver ended with status ${driver.exitCode}: ${erros}`);
    if (Date.now() > limite) throw new Error(`WebKitWebDriver did not answer within ${PRAZO_INICIO_MS} ms: ${erros}`);
    await espera(100);
  }
  const sessao = await comando(base, 'POST', '/session', {
    capabilities: { alwaysMatch: {
      'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
      timeouts: { script: 60000, pageLoad: 60000, implicit: 0 },
    } },
  });
  const n = new Navegador(base, sessao.sessionId, driver, xvfb, sessao.capabilities.browserVersion);
  n.atual = await n.cmd('GET', '/window');
  return n;
}

module.exports = { falta, abre };
