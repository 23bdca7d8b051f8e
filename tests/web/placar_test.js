// The page on the online table, against the real score server (vimba-placar on 127.0.0.1 with a
// scratch SQLite file). With no placar.json, or one whose server the page's content policy does
// not name (written by hand, not by web/placar.sh), no online control shows. Pointed at the
// server by web/placar.sh: the start screen's online tables; a run sent from the end screen under
// a name typed with markup in it (sent and shown cleaned, as text), its rank and neighbours; the
// server stopped, the next run's send waits in the browser's storage and goes out at the next
// load, once; a waiting run that does not check (a golden run with a byte of its events changed)
// refused in Portuguese; a golden run on the server watched from the start screen to the end its
// check reports; a daily run's rank in the day's table. In Chromium also: the network cut during
// that send, the run sent once it is back (the browser's online event).
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const a = require('./apoio');

const FONTE = process.env.VIMBA_FONTE || '.';
const PLACAR = process.env.VIMBA_PLACAR;
const GOLDEN = path.join(FONTE, 'tests', 'replays', 'fechar');
const FIM_ASSISTE = /^(?:Fim do replay|End of the replay)\. +\n\n (?:Tamanho maximo|Longest): (\d+); +(?:comida|food eaten): (\d+); +(?:tempo|time): (\d\d:\d\d)\. +$/;

// The score server, a process of the test's own, ended by its id.
let servidor = null;
process.on('exit', () => { if (servidor) try { process.kill(servidor.pid, 'SIGKILL'); } catch (e) { /* gone */ } });

// Starts the server on its SQLite file (port 0: a free one), CORS open to the page's origin;
// resolves once /health answers, with its address.
async function inicia_placar(banco, origem, porta = 0) {
  const saida = [];
  servidor = spawn(PLACAR, ['--porta', String(porta), '--banco', banco, '--dados', path.join(FONTE, 'data', 'vimba.dat'),
    '--limite', '0', '--origem', origem], { stdio: ['ignore', 'pipe', 'pipe'] });
  servidor.stdout.on('data', (d) => saida.push(d));
  servidor.stderr.on('data', (d) => saida.push(d));
  const endereco = await a.ate(async () => {
    const m = /http:\/\/127\.0\.0\.1:\d+/.exec(Buffer.concat(saida).toString());
    if (!m) return null;
    const r = await fetch(m[0] + '/health').catch(() => null);
    return r && r.ok ? m[0] : null;
  }, 20, 100);
  if (!endereco) a.falha(`the score server did not answer within 20 s: ${Buffer.concat(saida)}`);
  return endereco;
}

async function para_placar() {
  const p = servidor;
  servidor = null;
  const fim = new Promise((r) => p.once('exit', r));
  p.kill('SIGTERM');
  await Promise.race([fim, a.espera(10000)]);
  try { process.kill(p.pid, 'SIGKILL'); } catch (e) { /* ended */ }
}

// The server's all-time table, as the server itself says it.
async function no_servidor(endereco) {
  const r = await fetch(`${endereco}/v1/tables/all-time?n=100`);
  return (await r.json()).entries;
}

// A run played (the daily one with diaria) and ended with Esc held; the end screen shown.
async function joga_uma(pagina, diaria = false) {
  if (diaria) await pagina.click('#diaria-fim');
  else if (await pagina.evaluate(() => document.body.dataset.estado) === 'inicio') await a.comeca(pagina);
  else await pagina.click('#de-novo');
  await a.espera_estado(pagina, 'jogando', 30);
  await a.segura_ate_fim(pagina, 'Escape');
  await a.espera_estado(pagina, 'fim', 30);
}

// Clicks the send control and waits for what came of it: { resultado, texto }.
async function envia(pagina) {
  if (!await a.ate(() => pagina.$eval('#enviar', (b) => !b.hidden && !b.disabled), 10, 100)) a.falha('no send control at the end of a run');
  await pagina.click('#enviar');
  const r = await a.ate(() => pagina.$eval('#online-aviso', (p) => p.dataset.resultado && { resultado: p.dataset.resultado, texto: p.textContent }), 30, 100);
  if (!r) a.falha(`sending gave no outcome: ${await pagina.$eval('#online-aviso', (p) => p.textContent)}`);
  return r;
}

// Waits for the start screen's online part to have read the server, the queue empty.
async function inicio_online(pagina) {
  await a.espera_estado(pagina, 'inicio', 30);
  const ok = await a.ate(() => pagina.evaluate(() => {
    const c = document.getElementById('online-inicio');
    return c && c.dataset.pronto && document.body.dataset.placarFila === '0';
  }), 30, 100);
  if (!ok) a.falha(`the start screen's online part: ${await pagina.evaluate(() => { const c = document.getElementById('online-inicio'); return c ? c.textContent : 'none'; })}`);
}

// An online table's rows as shown: cells' text, marked, name as text only.
function linhas(pagina, caixa, tabela) {
  return pagina.evaluate((caixa, tabela) => {
    const t = document.querySelector(`#${caixa} table[data-tabela="${tabela}"]`);
    return t ? [...t.tBodies[0].rows].map((tr) => ({
      id: tr.dataset.id, celulas: [...tr.cells].map((td) => td.textContent), marcada: tr.getAttribute('aria-current') === 'true',
      soTexto: [...tr.cells].slice(0, 5).every((td) => [...td.childNodes].every((n) => n.nodeType === 3)),
    })) : null;
  }, caixa, tabela);
}

a.teste(async () => {
  if (!PLACAR || !fs.existsSync(PLACAR)) a.pula(`no score server at ${PLACAR} (cmake --build build --target vimba-placar)`);
  const pasta = a.pasta_temporaria('placar');
  const banco = path.join(pasta, 'placar.db');

  // Site B, pointed at the server by web/placar.sh: its origin is the one the server lets in.
  const siteB = a.copia_site('placar-b');
  const urlB = await a.serve(siteB);
  const endereco = await inicia_placar(banco, new URL(urlB).origin);
  const porta = new URL(endereco).port;
  const feito = require('child_process').spawnSync('bash', [path.join(FONTE, 'web', 'placar.sh'), siteB, endereco], { encoding: 'utf8' });
  if (feito.status !== 0) a.falha(`web/placar.sh: ${feito.stderr}`);

  // 1. Site A: no placar.json, then one written by hand that the page's policy does not name.
  const siteA = a.copia_site('placar-a');
  const urlA = await a.serve(siteA);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador, urlA);
  await a.espera_estado(pagina, 'inicio', 30);
  await joga_uma(pagina);
  // The page marks placar.json judged (data-placar: the server's address, or empty for none).
  const semNada = async () => {
    const julgado = await a.ate(() => pagina.evaluate(() => document.body.dataset.placar !== undefined), 10, 100);
    return julgado && pagina.evaluate(() => !document.getElementById('online-inicio') && !document.getElementById('enviar') &&
      document.body.dataset.placar === '');
  };
  if (!await semNada()) a.falha('with no placar.json the page shows an online control');
  fs.writeFileSync(path.join(siteA, 'placar.json'), JSON.stringify({ endereco }));
  await pagina.reload({ waitUntil: 'load' });
  await a.espera_estado(pagina, 'inicio', 30);
  if (!await semNada()) a.falha('a placar.json whose server the content policy does not name shows an online control');
  console.log('no server, and a server the page\'s policy does not name: no online control');

  // 2. Site B: the online tables, empty; a run sent under a name typed with markup in it.
  await pagina.goto(urlB, { waitUntil: 'load' });
  await inicio_online(pagina);
  const vazia = await linhas(pagina, 'online-inicio', 'geral');
  if (!vazia || vazia.length !== 1 || vazia[0].id) a.falha(`the empty online table: ${JSON.stringify(vazia)}`);
  await joga_uma(pagina);
  if (await pagina.$eval('#pede-nome', (e) => e.hidden)) a.falha('the first run did not ask for a name');
  await pagina.$eval('#nome', (c) => { c.value = '<b>Ana</b>'; });
  let r = await envia(pagina);
  if (r.resultado !== 'aceita' || !/posição 1 de todos os tempos/.test(r.texto)) a.falha(`the first send: ${JSON.stringify(r)}`);
  let lista = await no_servidor(endereco);
  if (lista.length !== 1 || lista[0].name !== 'bAnab') a.falha(`the server's table after the first send: ${JSON.stringify(lista)}`);
  const vizinhos = await a.ate(() => linhas(pagina, 'online-fim', 'vizinhos'), 10, 100);
  if (!vizinhos || vizinhos.length !== 1 || !vizinhos[0].marcada || vizinhos[0].celulas[1] !== 'bAnab' || !vizinhos[0].soTexto ||
      vizinhos[0].id !== String(lista[0].id)) a.falha(`the run's place shown: ${JSON.stringify(vizinhos)}`);
  if (!await pagina.$eval('#enviar', (b) => b.disabled)) a.falha('the send control still offered after the run went');
  console.log(`sent: ${r.texto} ${JSON.stringify(vizinhos[0].celulas)}`);

  // 3. The server stopped: the next run's send waits, said so, in the browser's storage.
  await para_placar();
  await joga_uma(pagina);
  r = await envia(pagina);
  if (r.resultado !== 'espera' || !/1 partida\(s\) esperando/.test(r.texto)) a.falha(`sending with the server stopped: ${JSON.stringify(r)}`);
  const fila = JSON.parse(await pagina.evaluate(() => localStorage.getItem('vimba.placar.fila')));
  if (fila.length !== 1 || fila[0].nome !== 'bAnab') a.falha(`the queue: ${JSON.stringify(fila)}`);
  console.log(`server stopped: ${r.texto}`);

  // Behind it in the queue, as another page would leave it, a golden run with one byte of its
  // events changed; the golden run itself on the server, to watch.
  const golden = fs.readFileSync(`${GOLDEN}.vimba`);
  let o = 10;
  o += 1 + golden[o];                 // the generator's name
  o += 8 + 4 + 8;                     // seed, record, vimba.dat's digest
  o += 1 + golden[o];                 // the game's version
  o += 4 + 1 + 8;                     // frames, end, digest
  o += 4 + golden.readUInt32LE(o);    // the seconds
  const mudado = Buffer.from(golden);
  mudado[o + 4 + 4] ^= 1;             // the first event's key
  fila.push({ nome: 'Bia', replay: mudado.toString('base64') });
  await pagina.evaluate((f) => localStorage.setItem('vimba.placar.fila', f), JSON.stringify(fila));

  // 4. The server back (same port, same file); the next load sends the queue in order: the run
  // once, the changed one refused and said so.
  await inicia_placar(banco, new URL(urlB).origin, porta);
  const envio = await fetch(`${endereco}/v1/runs?name=Linux`, { method: 'POST', body: golden, headers: { 'Content-Type': 'application/x-space-vimba-replay' } });
  if (envio.status !== 201) a.falha(`the golden run sent by the test: ${envio.status}`);
  await pagina.reload({ waitUntil: 'load' });
  await inicio_online(pagina);
  lista = await no_servidor(endereco);
  if (lista.length !== 3 || lista.filter((e) => e.name === 'bAnab').length !== 2 || lista.some((e) => e.name === 'Bia')) {
    a.falha(`the server's table after the queue went: ${JSON.stringify(lista)}`);
  }
  const estado = await pagina.$eval('#online-inicio .online-estado', (p) => p.textContent);
  if (!/recusada.*não confere com as regras/.test(estado)) a.falha(`the waiting run's refusal: ${JSON.stringify(estado)}`);
  console.log(`the queue at the next load: ${lista.length} runs on the server; ${estado}`);

  // 5. The start screen's tables, read again once the queue went: all time in the server's
  // order, today's daily (none), the player's last run with its neighbours, marked.
  const ids = JSON.stringify(lista.map((e) => String(e.id)));
  const geral = await a.ate(async () => {
    const g = await linhas(pagina, 'online-inicio', 'geral');
    return g && JSON.stringify(g.map((l) => l.id)) === ids ? g : null;
  }, 10, 100);
  if (!geral || !geral.every((l) => l.soTexto)) {
    a.falha(`the all-time table shown: ${JSON.stringify(await linhas(pagina, 'online-inicio', 'geral'))} against ${ids}`);
  }
  const diaria = await linhas(pagina, 'online-inicio', 'diaria');
  if (!diaria || diaria.length !== 1 || diaria[0].id) a.falha(`today's daily table: ${JSON.stringify(diaria)}`);
  const sua = await linhas(pagina, 'online-inicio', 'sua');
  const marcada = sua && sua.filter((l) => l.marcada);
  if (!marcada || marcada.length !== 1 || marcada[0].celulas[1] !== 'bAnab' || sua.length !== 3) a.falha(`the player's run: ${JSON.stringify(sua)}`);

  // The golden run watched from its entry, to the end its check reports; nothing to send after.
  const alcance = /^Tamanho maximo: (\d+); comida: (\d+); tempo: (\d\d:\d\d)$/m.exec(fs.readFileSync(`${GOLDEN}.txt`, 'utf8'));
  const linux = geral.findIndex((l) => l.celulas[1] === 'Linux');
  if (linux < 0 || geral[linux].celulas[2] !== alcance[1]) a.falha(`the golden run's entry: ${JSON.stringify(geral)}`);
  await pagina.click(`#online-inicio table[data-tabela="geral"] tbody tr:nth-child(${linux + 1}) button`);
  await a.espera_estado(pagina, 'jogando', 30);
  await a.segura(pagina, 'v', 150);
  await a.espera(100);
  await a.segura(pagina, 'v', 150);
  await a.espera_estado(pagina, 'fim', 120);
  const mensagem = await pagina.$eval('#mensagem', (e) => e.textContent);
  const visto = FIM_ASSISTE.exec(mensagem);
  if (!visto || visto[1] !== alcance[1] || visto[2] !== alcance[2] || visto[3] !== alcance[3]) {
    a.falha(`watching the online entry ended with ${JSON.stringify(mensagem)}, not ${alcance[0]}`);
  }
  if (!await pagina.$eval('#enviar', (b) => b.hidden)) a.falha('a watched run offered to be sent');
  console.log(`the online entry watched: ${alcance[0]}`);

  // 6. A daily run: its rank in its day's table (the day the run began: today, or tomorrow
  // when midnight came meanwhile). In Chromium the network is cut while it is sent, and it goes
  // once the browser is online again.
  const hoje = new Date().toISOString().slice(0, 10);
  await joga_uma(pagina, true);
  const corta = a.MOTOR === 'chromium';
  if (corta) {
    await pagina.setOfflineMode(true);
    r = await envia(pagina);
    if (r.resultado !== 'espera') a.falha(`sending offline: ${JSON.stringify(r)}`);
    await pagina.setOfflineMode(false);
    if (!await a.ate(() => pagina.evaluate(() => document.body.dataset.placarFila === '0'), 20, 100)) a.falha('the waiting run did not go once online');
    r = await a.ate(() => pagina.$eval('#online-aviso', (p) => p.dataset.resultado === 'aceita' && p.textContent), 10, 100);
  } else {
    r = (await envia(pagina)).texto;
  }
  const dia = /posição 1 na diária de (\d{4}-\d{2}-\d{2})\.$/.exec(r || '');
  if (!dia || (dia[1] !== hoje && dia[1] !== new Date().toISOString().slice(0, 10))) {
    a.falha(`the daily run's outcome: ${await pagina.$eval('#online-aviso', (p) => p.textContent)}`);
  }
  const doDia = await (await fetch(`${endereco}/v1/tables/daily/${dia[1]}`)).json();
  if (doDia.entries.length !== 1 || (await no_servidor(endereco)).length !== 3) a.falha(`after the daily run the server holds ${JSON.stringify(doDia)}`);
  console.log(`a daily run${corta ? ', the network cut and back' : ''}: ${r}`);
});
