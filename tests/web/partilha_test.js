// Runs watched again and shared in the page. A run recorded on Linux (the golden fechar.vimba),
// carried by a link made as the page makes them, plays to the end the desktop's check reports; a
// link the game refuses (another vimba.dat, another format version) and a damaged one (cut short,
// a character changed, not a replay, not base64, a deflate bomb) each give a clear line and a
// playable game. The page's own run, shared: the link carries exactly the replay the page kept, and
// plays to the run's end; the record's run is watchable after a reload; a run too long for a link
// is offered as a file. In Chromium also: the clipboard holds the
// link; the record's run and a link play offline once the service worker holds the build; on a
// touch phone (emulated) the share control hands the link to the share sheet (a stand-in for
// navigator.share).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const a = require('./apoio');

const GOLDEN = path.join(process.env.VIMBA_FONTE || '.', 'tests', 'replays', 'fechar');
const FIM_ASSISTE = /^(?:Fim do replay|End of the replay)\. +\n\n (?:Tamanho maximo|Longest): (\d+); +(?:comida|food eaten): (\d+); +(?:tempo|time): (\d\d:\d\d)\. +$/;
const RECORDE = /^Voce quebrou um novo recorde !! {2}\n\n O tamanho maximo agora e' {2}(\d+)\. {3}$/;
const CHROMIUM = a.MOTOR === 'chromium';

// A link to the page carrying a replay, as the page makes them: gzip, then URL-safe base64.
const link_de = (url, bytes) => url.replace(/#.*$/, '') + '#r=' + zlib.gzipSync(bytes).toString('base64url');

// The replay a link carries.
function bytes_do_link(link) {
  const m = /#r=([A-Za-z0-9_-]+)$/.exec(link);
  if (!m) a.falha(`not a link the page makes: ${link}`);
  return zlib.gunzipSync(Buffer.from(m[1], 'base64url'));
}

// What a golden run reaches, from the desktop's check of it (tests/replays/NAME.txt).
function alcance_golden() {
  const m = /^Tamanho maximo: (\d+); comida: (\d+); tempo: (\d\d:\d\d)$/m.exec(fs.readFileSync(GOLDEN + '.txt', 'utf8'));
  return { tamanho: m[1], comida: m[2], tempo: m[3] };
}

// Which of the page's texts an element shows (its data-texto key).
const texto_de = (pagina, seletor) => pagina.$eval(seletor, (e) => e.getAttribute('data-texto'));
const visivel = (pagina, seletor) => pagina.$eval(seletor, (e) => !e.hidden);

// Starts watching from a control, sped up (V twice: 4x, each press held past a frame), and waits
// for the end; what the end message says the run reached.
async function assiste(pagina, seletor, quando) {
  await pagina.click(seletor);
  await a.espera_estado(pagina, 'jogando', 30);
  await a.segura(pagina, 'v', 150);
  await a.espera(100);
  await a.segura(pagina, 'v', 150);
  await a.espera_estado(pagina, 'fim', 120);
  const mensagem = await pagina.$eval('#mensagem', (e) => e.textContent);
  const m = FIM_ASSISTE.exec(mensagem);
  if (!m) a.falha(`${quando}: the end of watching said ${JSON.stringify(mensagem)}`);
  return { tamanho: m[1], comida: m[2], tempo: m[3] };
}

// Loads an address in a page anew: through a blank page, since from the page's own address a
// change after # alone would not load it again.
async function vai(pagina, url) {
  await pagina.goto('about:blank', { waitUntil: 'load' });
  await pagina.goto(url, { waitUntil: 'load' });
}

// Opens a page at a link and waits for its start screen to offer the link's run.
async function abre_link(navegador, link, pagina = null) {
  if (!pagina) pagina = await a.nova_pagina(navegador, link);
  else await vai(pagina, link);
  await a.espera_estado(pagina, 'inicio', 30);
  const ok = await a.ate(async () => (await texto_de(pagina, '#inicio .teclas')) === 'assistir_teclas', 10);
  if (!ok) a.falha(`the start screen did not offer the link's run (${link.slice(0, 80)}...)`);
  return pagina;
}

// Waits until a run is being played and its arena is on the canvas.
async function joga_arena(pagina, pasta, quando) {
  await a.espera_estado(pagina, 'jogando', 30);
  await a.espera_arena(pagina, pasta, quando);
}

// A golden run made as long as `m` checkpoints make it (128 frames each): its frames and its
// checkpoints (random digests, which compress no smaller) replaced; its events and ticks kept,
// all within its first frames. A file the game reads and shows (watching checks no digest).
function corrida_longa(golden, m) {
  let o = 10;
  o += 1 + golden[o];          // the generator's name
  o += 8 + 4 + 8;              // seed, record, vimba.dat's digest
  o += 1 + golden[o];          // the game's version
  const quadros = o;
  o += 4 + 1 + 8;              // frames, end, digest
  o += 4 + golden.readUInt32LE(o);   // the seconds
  o += 4 + golden.readUInt32LE(o);   // the events
  const cabeca = Buffer.from(golden.subarray(0, o));
  cabeca.writeUInt32LE(128 * m, quadros);
  const contagem = Buffer.alloc(4);
  contagem.writeUInt32LE(m);
  return Buffer.concat([cabeca, contagem, require('crypto').randomBytes(4 * m)]);
}

const iguais = (x, y, quando) => {
  if (JSON.stringify(x) !== JSON.stringify(y)) a.falha(`${quando}: reached ${JSON.stringify(x)}, expected ${JSON.stringify(y)}`);
};

a.teste(async () => {
  const pasta = a.pasta_temporaria('partilha');
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();
  const golden = fs.readFileSync(GOLDEN + '.vimba');
  const esperado = alcance_golden();

  // A run recorded on Linux, from a link: the end the desktop's check gives; then the page plays.
  const pagina = await abre_link(navegador, link_de(url, golden));
  iguais(await assiste(pagina, '#jogar', 'the Linux run from a link'), esperado, 'the Linux run from a link');
  if (await texto_de(pagina, '#de-novo') !== 'jogar') a.falha('after a link\'s run the control does not offer to play');
  if (await pagina.evaluate(() => location.hash) !== '') a.falha('the address kept the link\'s run after it was watched');
  console.log(`the Linux run from a link (${link_de(url, golden).length - url.length} characters after the address): ${JSON.stringify(esperado)}`);

  // Links the game refuses: the reason in the end message, nothing to share, then a run to play.
  const dados = 8 + 2 + 1 + golden[10] + 8 + 4;   // magic, version, generator's name, seed, record
  const recusados = [
    ['another vimba.dat', dados, /vimba\.dat/],
    ['another format version', 8, /(nao pode ser vista|cannot be watched)/],
  ];
  for (const [caso, onde, motivo] of recusados) {
    const mudado = Buffer.from(golden);
    mudado[onde] ^= 0x5a;
    await abre_link(navegador, link_de(url, mudado), pagina);
    await pagina.click('#jogar');
    await a.espera_estado(pagina, 'fim', 30);
    const mensagem = await pagina.$eval('#mensagem', (e) => e.textContent);
    if (!motivo.test(mensagem)) a.falha(`${caso}: the page said ${JSON.stringify(mensagem)}`);
    if (await visivel(pagina, '#partilhar')) a.falha(`${caso}: a refused run offered to be shared`);
    await pagina.click('#de-novo');
    await a.espera_estado(pagina, 'jogando', 30);
    await a.segura_ate_fim(pagina, 'Escape');
  }

  // Damaged links: a clear line on the start screen, which still plays.
  const bom = link_de(url, golden);
  const codigo = bom.slice(bom.indexOf('#r=') + 3);
  const meio = codigo.length >> 1;
  const danificados = [
    ['cut short', codigo.slice(0, meio)],
    ['a character changed', codigo.slice(0, meio) + (codigo[meio] === 'A' ? 'B' : 'A') + codigo.slice(meio + 1)],
    ['not a replay', zlib.gzipSync(Buffer.from('<b>not a run</b>')).toString('base64url')],
    ['not base64', '%3Cscript%3E'],
    // 48 MiB of a replay's magic and zeros in a link of the largest size the page takes: inflated
    // no further than the largest replay the game reads.
    ['a deflate bomb', zlib.gzipSync(Buffer.concat([golden.subarray(0, 8), Buffer.alloc(48 << 20)]), { level: 9 }).toString('base64url')],
  ];
  for (const [i, [caso, marca]] of danificados.entries()) {
    if (marca.length > 65536) a.falha(`${caso}: a link of ${marca.length} characters, more than the page takes`);
    const antes = Date.now();
    await vai(pagina, `${url}#r=${marca}`);
    await a.espera_estado(pagina, 'inicio', 30);
    const aviso = await a.ate(async () => (await visivel(pagina, '#aviso-link'))
      && pagina.$eval('#aviso-link', (e) => ({ texto: e.textContent, filhos: e.children.length })), 10);
    if (!aviso || !aviso.texto || aviso.filhos) a.falha(`${caso}: no clear line on the page (${JSON.stringify(aviso)})`);
    if (caso === 'a deflate bomb') console.log(`a deflate bomb of ${marca.length} characters refused ${Date.now() - antes} ms after the address was opened`);
    if (await texto_de(pagina, '#inicio .teclas') !== 'jogar_teclas') a.falha(`${caso}: the start screen offers a run to watch`);
    if (i === 0) {
      await pagina.click('#jogar');
      await joga_arena(pagina, pasta, caso);
      await a.segura_ate_fim(pagina, 'Escape');
    }
  }

  // The page's own run in a fresh browser (the record starts at 0, so the run sets it): shared.
  const outro = await a.abre_navegador();
  const propria = await a.nova_pagina(outro.navegador, url);
  if (CHROMIUM) {
    await outro.navegador.defaultBrowserContext().overridePermissions(new URL(url).origin,
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  }
  await a.comeca(propria);
  for (const seta of ['ArrowDown', 'ArrowRight', 'ArrowUp']) {
    await a.espera(600);
    await a.toque(propria, seta);
  }
  await a.segura_ate_fim(propria, 'Escape');
  const fim = RECORDE.exec(await propria.$eval('#mensagem', (e) => e.textContent));
  if (!fim) a.falha('the page\'s own run did not end with a new record');
  const guardada = await a.ate(() => a.guardado(propria, 'ultima.vimba'), 10);
  if (!guardada) a.falha('no ultima.vimba in the browser\'s storage after the run');
  if (!await visivel(propria, '#partilhar')) a.falha('the end of a run offers no share control');
  await propria.click('#partilhar');
  const link = await a.ate(async () => (await visivel(propria, '#link')) && propria.$eval('#link', (e) => e.value), 10);
  if (!link || !link.startsWith(url)) a.falha(`the share control gave no link to this page: ${link}`);
  if (!bytes_do_link(link).equals(Buffer.from(guardada))) a.falha('the link does not carry the replay the page kept');
  const aviso = await a.ate(() => propria.$eval('#partilha-aviso', (e) => e.textContent), 10);
  if (CHROMIUM) {
    const copiado = await propria.evaluate(() => navigator.clipboard.readText());
    if (copiado !== link) a.falha(`the clipboard holds ${JSON.stringify(copiado)}, not the link`);
    if (!/copiado|copied/i.test(aviso)) a.falha(`no confirmation of the copy: ${JSON.stringify(aviso)}`);
  } else if (!aviso) {
    a.falha('the share control said nothing');
  }
  console.log(`the page's own run (length ${fim[1]}): a link of ${link.length - url.length} characters; "${aviso}"`);

  // The shared link plays the run to its end, in another browser.
  const vista = await assiste(await abre_link(navegador, link, pagina), '#jogar', 'the shared link');
  if (vista.tamanho !== fim[1]) a.falha(`the shared link's run reached ${vista.tamanho}, the run ${fim[1]}`);

  // The record's run, after a reload.
  await propria.reload();
  await a.espera_estado(propria, 'inicio', 30);
  if (!await a.ate(() => visivel(propria, '#ver-recorde'), 10)) a.falha('after a reload the page offers no record\'s run');
  iguais(await assiste(propria, '#ver-recorde', 'the record\'s run'), vista, 'the record\'s run');

  // A run too long for a link (a record's run of 1,792,000 frames, its checkpoints alone 56 kB of
  // digests), watched and stopped with Esc: offered as a file instead, saying why, in the link's
  // place; the file saved is the run's bytes.
  const longa = corrida_longa(golden, 14000);
  const doRecorde = await a.guardado(propria, 'recorde.vimba');
  await a.guarda(propria, 'recorde.vimba', longa);
  await propria.reload();
  await a.espera_estado(propria, 'inicio', 30);
  if (!await a.ate(() => visivel(propria, '#ver-recorde'), 10)) a.falha('no record\'s run offered for the long run');
  await propria.click('#ver-recorde');
  await a.espera_estado(propria, 'jogando', 30);
  await a.segura_ate_fim(propria, 'Escape');
  if (await visivel(propria, '#partilhar')) a.falha('a run too long for a link offered a link');
  if (!await visivel(propria, '#salvar')) a.falha('a run too long for a link was not offered as a file');
  if (await texto_de(propria, '#partilha-aviso') !== 'longa_demais' || !await propria.$eval('#partilha-aviso', (e) => e.textContent)) {
    a.falha('no line saying why the run is offered as a file');
  }
  await propria.evaluate(() => {
    // The download as the page starts it, caught before the browser saves it anywhere: the Blob
    // behind each object URL (the page's own policy lets no script read a blob: URL back).
    const blobs = {};
    const cria = URL.createObjectURL;
    URL.createObjectURL = (b) => { const u = cria.call(URL, b); blobs[u] = b; return u; };
    HTMLAnchorElement.prototype.click = function () { window.baixado = { blob: blobs[this.href], nome: this.download }; };
  });
  await propria.click('#salvar');
  const baixado = await a.ate(() => propria.evaluate(async () => window.baixado && window.baixado.blob
    && { nome: window.baixado.nome, bytes: Array.from(new Uint8Array(await window.baixado.blob.arrayBuffer())) }), 10);
  if (!baixado || !/\.vimba$/.test(baixado.nome)) a.falha(`the save control started no .vimba download: ${JSON.stringify(baixado && baixado.nome)}`);
  if (!Buffer.from(baixado.bytes).equals(longa)) a.falha(`the file saved (${baixado.bytes.length} bytes) is not the run (${longa.length})`);
  console.log(`a run of ${longa.length} bytes, too long for a link, offered as ${baixado.nome}`);
  await a.guarda(propria, 'recorde.vimba', doRecorde);   // the page's own record's run back

  if (CHROMIUM) {
    // Offline: the record's run and a link, from the service worker's copy alone.
    const ativo = await a.trabalhador_ativo(propria, 120);
    if (ativo !== 'ativo') a.falha(`no service worker active within 120 s: ${ativo}`);
    await a.para_servidores();
    await propria.reload();
    await a.espera_estado(propria, 'inicio', 30);
    if (!await a.ate(() => visivel(propria, '#ver-recorde'), 10)) a.falha('offline, the page offers no record\'s run');
    iguais(await assiste(propria, '#ver-recorde', 'the record\'s run offline'), vista, 'the record\'s run offline');
    await abre_link(outro.navegador, link_de(url, golden), propria);
    iguais(await assiste(propria, '#jogar', 'a link offline'), esperado, 'a link offline');

    // A touch phone: the share control hands the link to the system's share sheet.
    const url2 = await a.serve(a.SITE);
    const fone = await a.nova_pagina(navegador);
    await fone.setViewport({ width: 412, height: 915, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
    await fone.evaluateOnNewDocument(() => {
      navigator.share = (dados) => { window.partilhado = JSON.parse(JSON.stringify(dados)); return Promise.resolve(); };
    });
    await abre_link(navegador, link_de(url2, golden), fone);
    iguais(await assiste(fone, '#jogar', 'a link on a phone'), esperado, 'a link on a phone');
    await fone.tap('#partilhar');
    const dado = await a.ate(() => fone.evaluate(() => window.partilhado || null), 10);
    if (!dado || !bytes_do_link(dado.url).equals(golden)) a.falha(`the share sheet got ${JSON.stringify(dado)}`);
    if (!dado.text || !dado.text.includes(esperado.tamanho)) a.falha(`the share text does not give the length: ${dado.text}`);
    console.log(`a phone's share sheet got "${dado.text}" and the link`);
  }
});
