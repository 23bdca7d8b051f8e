// The record file in the browser's storage (IndexedDB): a first run stores the length reached,
// exactly as the Linux game writes vimba.hi; a reload reads the stored record at start-up (the
// score line's "Tamanho maximo" and the end message show it); closing the tab right after the end
// message loses no record; a page left at its start screen while another stores the record
// starts from the stored one; two pages' runs merge their files into the storage, neither
// lowering the record nor removing the record's run the other stored; closing the browser loses
// nothing (a new one on the same profile).
'use strict';
const fs = require('fs');
const path = require('path');
const a = require('./apoio');

const RECORDE = /^Voce quebrou um novo recorde !! {2}\n\n O tamanho maximo agora e' {2}(\d+)\. {3}$/;
const FIM = /^Seu recorde nessa partida foi {2}(\d+)\. {2}\n\n {4}O tamanho maximo e' {2}(\d+)\. {3}$/;
const PLANTADO = 42;   // a record no short run reaches
const OUTRA = 50;      // a greater one, as another page would store it

// The record file as the page's storage holds it: the bytes of the one entry named vimba.hi in
// Emscripten's IDBFS databases (store FILE_DATA); with `novo`, those bytes are replaced first.
// Null when there is no such entry.
function arquivo_recorde(pagina, novo) {
  return pagina.evaluate(async (novo) => {
    const pedido = (p) => new Promise((ok, erro) => { p.onsuccess = () => ok(p.result); p.onerror = () => erro(p.error); });
    for (const { name } of await indexedDB.databases()) {
      const banco = await pedido(indexedDB.open(name));
      try {
        if (!banco.objectStoreNames.contains('FILE_DATA')) continue;
        const transacao = banco.transaction('FILE_DATA', novo === null ? 'readonly' : 'readwrite');
        const gravada = new Promise((ok, erro) => { transacao.oncomplete = ok; transacao.onabort = () => erro(transacao.error); });
        const loja = transacao.objectStore('FILE_DATA');
        for (const chave of await pedido(loja.getAllKeys())) {
          if (!String(chave).endsWith('/vimba.hi')) continue;
          const entrada = await pedido(loja.get(chave));
          if (novo !== null) {
            entrada.contents = new TextEncoder().encode(novo);
            entrada.timestamp = new Date();
            await pedido(loja.put(entrada, chave));
            await gravada;   // on disk only once the transaction has completed
          }
          return new TextDecoder().decode(entrada.contents);
        }
      } finally {
        banco.close();
      }
    }
    return null;
  }, novo === undefined ? null : novo);
}

// Waits for the end of the run and returns its message.
async function mensagem_final(pagina) {
  await a.espera_estado(pagina, 'fim', 30);
  return pagina.$eval('#mensagem', (e) => e.textContent);
}

// The storage's entry for a file as the page's merge left it: the tab's mark, its time (ms) and
// its length; null when there is none.
function entrada(pagina, nome) {
  return pagina.evaluate(async (nome) => {
    const pedido = (p) => new Promise((ok, erro) => { p.onsuccess = () => ok(p.result); p.onerror = () => erro(p.error); });
    const banco = await pedido(indexedDB.open('/jogo'));
    try {
      const v = await pedido(banco.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get('/jogo/' + nome));
      return v && v.contents ? { marca: v.vimbaMarca || null, quando: new Date(v.timestamp).getTime(), bytes: v.contents.length } : null;
    } finally {
      banco.close();
    }
  }, nome);
}

// A short run: Esc held from the start until the page says the run has ended; its message.
async function partida_curta(pagina) {
  await a.comeca(pagina);
  await a.segura_ate_fim(pagina, 'Escape');
  return mensagem_final(pagina);
}

// Lengths a run can end with: five, plus four per meal.
const valido = (n) => n >= 5 && (n - 5) % 4 === 0;

a.teste(async () => {
  const pasta = a.pasta_temporaria('recorde');
  const url = await a.serve(a.SITE);
  let { navegador, perfil } = await a.abre_navegador();
  let pagina = await a.nova_pagina(navegador, url);

  // 1. First run: the record message, and the stored file holds exactly the length reached.
  let m = await partida_curta(pagina);
  const primeira = RECORDE.exec(m);
  if (!primeira || !valido(+primeira[1])) a.falha(`first run's message: ${JSON.stringify(m)}`);
  const guardado = await arquivo_recorde(pagina);
  if (guardado !== primeira[1]) a.falha(`stored record file after the first run: ${JSON.stringify(guardado)}`);
  console.log(`first run: record ${primeira[1]} stored`);

  // 2. A record of 42 in the storage; after a reload the score line shows it and a short run
  // ends with the message below the record, the file untouched.
  if (await arquivo_recorde(pagina, String(PLANTADO)) !== String(PLANTADO)) a.falha('could not change the stored record');
  await pagina.reload({ waitUntil: 'load' });
  await a.comeca(pagina);
  const dados = a.dados_site();
  let placar = null;
  for (const limite = Date.now() + 20000; Date.now() < limite;) {
    a.grava_bmp(await a.quadro(pagina), `${pasta}/placar.bmp`);
    placar = a.roda(a.TELA_WEB, ['placar', `${pasta}/placar.bmp`, dados, String(PLANTADO)]);
    if (placar.ok) break;
    await a.espera(100);
  }
  if (!placar.ok) a.falha(`after a reload the score line does not show the stored record ${PLANTADO}: ${placar.saida}`);
  console.log(`reload: ${placar.saida.trim()}`);
  await a.segura_ate_fim(pagina, 'Escape');
  m = await mensagem_final(pagina);
  const abaixo = FIM.exec(m);
  if (!abaixo || !valido(+abaixo[1]) || +abaixo[2] !== PLANTADO) a.falha(`message below the record: ${JSON.stringify(m)}`);
  if (await arquivo_recorde(pagina) !== String(PLANTADO)) a.falha('the record file changed on a run below it');

  // 3. A stored record of 2, beaten by a short run; the tab closed as soon as the message shows.
  await arquivo_recorde(pagina, '2');
  await pagina.reload({ waitUntil: 'load' });
  m = await partida_curta(pagina);
  await pagina.close();
  const terceira = RECORDE.exec(m);
  if (!terceira) a.falha(`message of the run above a record of 2: ${JSON.stringify(m)}`);
  pagina = await a.nova_pagina(navegador, url);
  let agora = await arquivo_recorde(pagina);
  if (agora !== terceira[1]) a.falha(`after the tab closed the stored record is ${JSON.stringify(agora)}, not ${terceira[1]}`);

  console.log(`record ${terceira[1]} kept after closing the tab`);

  // 4. Two pages: one waits at its start screen (its program made ready) while the record becomes
  // 42 and the other reads it and ends a run below it, storing the record; the first's run then
  // starts from the record as stored (the end message's 42) and stores no older one over it.
  await arquivo_recorde(pagina, String(PLANTADO));
  const outra = await a.nova_pagina(navegador, url);
  m = await partida_curta(outra);
  if (!FIM.exec(m) || +FIM.exec(m)[2] !== PLANTADO) a.falha(`the other page's message: ${JSON.stringify(m)}`);
  // A tab behind another draws no frames and takes no click (the WebKit driver opens each page
  // in a window of its own: nothing to bring forward there).
  if (pagina.bringToFront) await pagina.bringToFront();
  m = await partida_curta(pagina);
  const esperou = FIM.exec(m);
  if (!esperou || +esperou[2] !== PLANTADO) a.falha(`the waiting page's run did not start from the stored record ${PLANTADO}: ${JSON.stringify(m)}`);
  agora = await arquivo_recorde(pagina);
  if (agora !== String(PLANTADO)) a.falha(`after the waiting page's run the stored record is ${JSON.stringify(agora)}, not ${PLANTADO}`);
  await outra.close();
  console.log(`a page waiting at its start screen took the record ${PLANTADO} another page stored`);

  // 5. Two pages writing back over each other's: neither lowers the record nor deletes what the
  // other stored. A record of 42 is stored with no record's run; page A starts a run (its copy of
  // the storage: 42, nothing else); page B plays a short run and stores its last run; then a
  // record of 50 and its run arrive in the storage, as a third page that broke the record leaves
  // them. A's run then ends below all of them: the record stays 50 with its run, and the last run
  // stored is A's, the newest.
  await a.guarda(pagina, 'vimba.hi', String(PLANTADO));
  await a.guarda(pagina, 'recorde.vimba', null);
  await pagina.reload({ waitUntil: 'load' });
  await a.comeca(pagina);
  const b = await a.nova_pagina(navegador, url);
  m = await partida_curta(b);
  if (!FIM.exec(m) || +FIM.exec(m)[2] !== PLANTADO) a.falha(`page B's message: ${JSON.stringify(m)}`);
  const ultimaB = await entrada(b, 'ultima.vimba');
  if (!ultimaB) a.falha('page B stored no ultima.vimba');
  const golden = fs.readFileSync(path.join(process.env.VIMBA_FONTE || '.', 'tests', 'replays', 'fechar.vimba'));
  await a.guarda(b, 'vimba.hi', String(OUTRA));
  await a.guarda(b, 'recorde.vimba', golden);
  await b.close();
  if (pagina.bringToFront) await pagina.bringToFront();
  await a.segura_ate_fim(pagina, 'Escape');
  m = await mensagem_final(pagina);
  if (!FIM.exec(m) || +FIM.exec(m)[2] !== PLANTADO) a.falha(`page A's message: ${JSON.stringify(m)}`);
  agora = await arquivo_recorde(pagina);
  if (agora !== String(OUTRA)) a.falha(`page A's run, begun under a record of ${PLANTADO}, left ${JSON.stringify(agora)} stored, not ${OUTRA}`);
  const recordeGuardado = await a.guardado(pagina, 'recorde.vimba');
  if (!recordeGuardado || !Buffer.from(recordeGuardado).equals(golden)) {
    a.falha(`page A's run replaced or removed the stored record's run (${recordeGuardado && recordeGuardado.length} bytes)`);
  }
  // Two runs begun in the same second and ended at once are the same bytes (the seed is the
  // clock's second): the stored entry's mark and time tell whose it is.
  const ultimaA = await entrada(pagina, 'ultima.vimba');
  if (!ultimaA || ultimaA.marca === ultimaB.marca || !(ultimaA.quando > ultimaB.quando)) {
    a.falha(`the last run stored is not page A's, the newest (B's: ${JSON.stringify(ultimaB)}; now: ${JSON.stringify(ultimaA)})`);
  }
  console.log(`two pages: the record ${OUTRA} and its run kept, the last run page A's`);

  // 6. The browser closed and started again on the same profile: still there.
  if (a.PERFIL_EFEMERO) {
    console.log(`the browser's restart not tried: ${a.PERFIL_EFEMERO}`);
    return;
  }
  await a.fecha_navegador(navegador);
  ({ navegador } = await a.abre_navegador(perfil));
  pagina = await a.nova_pagina(navegador, url);
  agora = await arquivo_recorde(pagina);
  if (agora !== String(OUTRA)) a.falha(`after the browser closed the stored record is ${JSON.stringify(agora)}, not ${OUTRA}`);
  console.log(`record ${OUTRA} kept after closing the browser`);
});
