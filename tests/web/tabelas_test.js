// The tables of the best runs in the page. The daily control starts a daily run (the time left of
// today's ticking beside it); the run enters both tables, the end screen asks its name, and the
// name typed (a pasted one with characters a name may not hold cleaned as it comes) is stored in
// vimba.tab and shown as text in the daily table, the entry marked. After a reload the start
// screen shows the tables, Play first and largest and no other control where a click in the
// middle lands, Tab moves between the controls, and an entry's watch control taken with Enter
// plays its replay (a Linux golden run, to the end its check reports). A damaged vimba.tab is kept aside, never lost, and Esc at the name keeps the
// pre-filled one.
'use strict';
const fs = require('fs');
const path = require('path');
const a = require('./apoio');

const GOLDEN = path.join(process.env.VIMBA_FONTE || '.', 'tests', 'replays', 'fechar');
const FIM_ASSISTE = /^(?:Fim do replay|End of the replay)\. +\n\n (?:Tamanho maximo|Longest): (\d+); +(?:comida|food eaten): (\d+); +(?:tempo|time): (\d\d:\d\d)\. +$/;
const DANIFICADO = 'space-vimba tabelas 1\npartida\t<b>lixo</b>\n';

// The stored vimba.tab (or another stored file) as text; null when there is none.
async function texto_guardado(pagina, nome = 'vimba.tab') {
  const b = await a.guardado(pagina, nome);
  return b && Buffer.from(b).toString('utf8');
}

// The 'partida' lines of a vimba.tab, as arrays of fields.
const partidas = (texto) => texto.split('\n').filter((l) => l.startsWith('partida\t')).map((l) => l.split('\t'));

// What a screen's tables show: the switch pressed, and each table's rows (cells' text, whether
// marked, whether a name cell holds anything but text).
function tabelas(pagina, caixa) {
  return pagina.evaluate((caixa) => {
    const c = document.getElementById(caixa);
    const escolhida = c.querySelector('.escolha button[aria-pressed="true"]');
    const r = { escolhida: escolhida && escolhida.dataset.tabela, tabelas: {} };
    for (const t of c.querySelectorAll('table')) {
      r.tabelas[t.dataset.tabela] = {
        visivel: !t.hidden,
        legenda: t.caption.textContent,
        linhas: [...t.tBodies[0].rows].map((tr) => ({
          celulas: [...tr.cells].map((td) => td.textContent),
          marcada: tr.getAttribute('aria-current') === 'true',
          soTexto: [...tr.cells].slice(0, 6).every((td) => [...td.childNodes].every((n) => n.nodeType === 3 || n.tagName === 'TIME')),
          ver: tr.querySelector('button') && tr.querySelector('button').getAttribute('aria-label'),
        })),
      };
    }
    return r;
  }, caixa);
}

// Waits for the end of a run held with Esc, then lets Esc go; the end screen's question and message.
async function termina(pagina) {
  await a.segura_ate_fim(pagina, 'Escape');
  await a.espera_estado(pagina, 'fim', 30);
  return pagina.evaluate(() => ({
    mensagem: document.getElementById('mensagem').textContent,
    pede: !document.getElementById('pede-nome').hidden,
    nome: document.getElementById('nome').value,
    foco: document.activeElement && document.activeElement.id,
  }));
}

// Waits until the name's question takes Enter and Esc (not in its first moment).
async function ouve(pagina) {
  if (!await a.ate(() => pagina.$eval('#pede-nome', (e) => e.dataset.ouve === '1'), 5, 50)) a.falha('the name\'s question never took keys');
}

a.teste(async () => {
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador, url);
  await a.espera_estado(pagina, 'inicio', 30);

  // The time left of today's daily run, ticking.
  const resta = () => pagina.$eval('#diaria-resta', (e) => e.textContent);
  const r1 = await resta();
  const r2 = await a.ate(async () => { const r = await resta(); return r !== r1 && r; }, 5, 100);
  const m = /(\d+):(\d\d):(\d\d)$/.exec(r2 || '');
  if (!m) a.falha(`the daily control's time left did not tick: ${JSON.stringify(r1)}, then ${JSON.stringify(r2)}`);
  const segundos = +m[1] * 3600 + +m[2] * 60 + +m[3];
  const esperado = (86400000 - Date.now() % 86400000) / 1000;
  if (Math.abs(segundos - esperado) > 5) a.falha(`time left ${r2}: ${segundos} s, until the next UTC midnight ${esperado.toFixed(0)} s`);

  // 1. The daily run from its control: it enters both tables, the name is asked, pre-filled.
  await pagina.click('#diaria');
  await a.espera_estado(pagina, 'jogando', 30);
  let fim = await termina(pagina);
  if (!fim.pede || fim.nome !== 'Jogador' || fim.foco !== 'nome') a.falha(`after the first daily run: ${JSON.stringify(fim)}`);
  const hoje = new Date().toISOString().slice(0, 10);
  let guardado = await texto_guardado(pagina);
  const diaria = guardado && partidas(guardado);
  if (!diaria || diaria.length !== 1 || diaria[0][2] !== 'diaria' || diaria[0][3] !== hoje) {
    a.falha(`after the daily run the stored tables are ${JSON.stringify(guardado)}`);
  }

  // A pasted name: what a name may not hold (a tag's brackets, a bidi override, an emoji) never
  // shows in the field; then typed keys, and Enter keeps it.
  await pagina.evaluate(() => {
    const c = document.getElementById('nome');
    c.value = 'Zoë\u202e😀 <b>Ana';
    c.dispatchEvent(new Event('input', { bubbles: true }));
  });
  if (await pagina.$eval('#nome', (e) => e.value) !== 'Zoë bAna') a.falha(`the pasted name shows as ${JSON.stringify(await pagina.$eval('#nome', (e) => e.value))}`);
  await ouve(pagina);
  await a.toque(pagina, 'Backspace');
  await a.toque(pagina, 'x');
  await a.toque(pagina, 'Enter');
  const NOME = 'Zoë bAnx';
  const dia = await a.ate(async () => {
    const t = await tabelas(pagina, 'tabelas-fim');
    const d = t.tabelas.diaria;
    return d && d.linhas.length === 1 && d.linhas[0].celulas[1] === NOME ? t : null;
  }, 10, 100);
  if (!dia) a.falha(`the end screen's daily table does not show the name: ${JSON.stringify(await tabelas(pagina, 'tabelas-fim'))}`);
  const linha = dia.tabelas.diaria.linhas[0];
  if (dia.escolhida !== 'diaria' || !dia.tabelas.diaria.visivel || !linha.marcada || !linha.soTexto) {
    a.falha(`after a daily run the daily table is not the one shown with the run marked, as text: ${JSON.stringify(dia)}`);
  }
  if (!dia.tabelas.geral.linhas[0].marcada || dia.tabelas.geral.linhas[0].celulas[1] !== NOME) a.falha(`the all-time table: ${JSON.stringify(dia.tabelas.geral)}`);
  if (!new RegExp(`^\\d+$`).test(linha.celulas[2]) || !/^\d\d:\d\d$/.test(linha.celulas[4]) || !linha.ver || !linha.ver.includes(NOME)) {
    a.falha(`the entry's cells: ${JSON.stringify(linha)}`);
  }
  guardado = await texto_guardado(pagina);
  if (!guardado.includes(`\nnome\t${NOME}\n`) || partidas(guardado)[0][7] !== NOME) a.falha(`the name is not stored: ${JSON.stringify(guardado)}`);
  console.log(`daily run of ${hoje}: ${JSON.stringify(linha.celulas)}`);

  // 2. A Linux golden run added to the stored tables as another page would leave it; after a
  // reload the start screen shows both entries.
  const golden = fs.readFileSync(`${GOLDEN}.vimba`);
  const alcance = /^Tamanho maximo: (\d+); comida: (\d+); tempo: (\d\d:\d\d)$/m.exec(fs.readFileSync(`${GOLDEN}.txt`, 'utf8'));
  const segundosGolden = +alcance[3].slice(0, 2) * 60 + +alcance[3].slice(3);
  await a.guarda(pagina, 'vimba.tab', guardado + ['partida', '2026-12-01T10:00:00Z', 'livre', '-', alcance[1], alcance[2],
    segundosGolden, 'Linux', golden.toString('base64')].join('\t') + '\n');
  await pagina.reload({ waitUntil: 'load' });
  await a.espera_estado(pagina, 'inicio', 30);
  const inicio = await a.ate(async () => {
    const t = await tabelas(pagina, 'tabelas-inicio');
    return t.tabelas.geral && t.tabelas.geral.linhas.length === 2 ? t : null;
  }, 10, 100);
  if (!inicio) a.falha(`the start screen's tables: ${JSON.stringify(await tabelas(pagina, 'tabelas-inicio'))}`);
  const nomes = inicio.tabelas.geral.linhas.map((l) => l.celulas[1]).sort();
  if (inicio.escolhida !== 'geral' || JSON.stringify(nomes) !== JSON.stringify(['Linux', NOME].sort())) a.falha(`start screen: ${JSON.stringify(inicio)}`);

  // The start screen with every control shown (the record's run too): Play the first control and
  // the largest, and nothing else where a click in the middle of the stage lands.
  await a.ate(() => pagina.$eval('#ver-recorde', (e) => !e.hidden), 10, 100);
  const arranjo = await pagina.evaluate(() => {
    const jogar = document.getElementById('jogar');
    const visiveis = [...document.querySelectorAll('#inicio button, #inicio input')].filter((b) => b.getClientRects().length);
    const area = (b) => { const r = b.getBoundingClientRect(); return r.width * r.height; };
    const palco = document.getElementById('tela').getBoundingClientRect();
    const meio = document.elementFromPoint(palco.x + palco.width / 2, palco.y + palco.height / 2);
    const controle = meio && meio.closest('button, input, a, [tabindex]');
    return { controles: visiveis.length, primeiro: visiveis[0] === jogar, maior: visiveis.every((b) => b === jogar || area(b) < area(jogar)),
             meio: controle && controle !== jogar ? controle.outerHTML.slice(0, 80) : null };
  });
  if (!arranjo.primeiro || !arranjo.maior || arranjo.meio || arranjo.controles < 6) a.falha(`the start screen's controls: ${JSON.stringify(arranjo)}`);

  // 3. From the keyboard: Tab moves between the controls without starting a run, and Enter on
  // the golden run's watch control plays it, to the end its check reports.
  await a.toque(pagina, 'Tab');
  const foco = await pagina.evaluate(() => [document.body.dataset.estado, document.activeElement && document.activeElement.tagName]);
  if (foco[0] !== 'inicio' || !foco[1] || foco[1] === 'BODY') a.falha(`Tab on the start screen: state ${foco[0]}, focus on ${foco[1]}`);
  const indice = inicio.tabelas.geral.linhas.findIndex((l) => l.celulas[1] === 'Linux');
  await pagina.$eval(`#tabelas-inicio table[data-tabela="geral"] tbody tr:nth-child(${indice + 1}) button`, (b) => b.focus());
  await a.toque(pagina, 'Enter');
  await a.espera_estado(pagina, 'jogando', 30);
  await a.segura(pagina, 'v', 150);
  await a.espera(100);
  await a.segura(pagina, 'v', 150);
  await a.espera_estado(pagina, 'fim', 120);
  const visto = FIM_ASSISTE.exec(await pagina.$eval('#mensagem', (e) => e.textContent));
  if (!visto || visto[1] !== alcance[1] || visto[2] !== alcance[2] || visto[3] !== alcance[3]) {
    a.falha(`watching the table's entry ended with ${JSON.stringify(await pagina.$eval('#mensagem', (e) => e.textContent))}, not ${alcance[0]}`);
  }
  if (!await pagina.$eval('#pede-nome', (e) => e.hidden)) a.falha('a watched run asked for a name');
  console.log(`the table's entry watched: ${alcance[0]}`);

  // 4. A damaged vimba.tab: no tables shown; the next run's write-back keeps it aside and starts
  // a new one. Esc at the name (once the held Esc is let go) keeps the pre-filled one.
  await a.guarda(pagina, 'vimba.tab', DANIFICADO);
  await pagina.reload({ waitUntil: 'load' });
  await a.espera_estado(pagina, 'inicio', 30);
  const vazia = await a.ate(async () => { const t = await tabelas(pagina, 'tabelas-inicio'); return t.tabelas.geral && t; }, 10, 100);
  if (!vazia || vazia.tabelas.geral.linhas.length !== 1 || vazia.tabelas.geral.linhas[0].ver) a.falha(`a damaged file's tables: ${JSON.stringify(vazia)}`);
  await a.comeca(pagina);
  fim = await termina(pagina);
  if (!fim.pede) a.falha(`the run after a damaged file did not enter the table: ${JSON.stringify(fim)}`);
  await ouve(pagina);
  await a.toque(pagina, 'Escape');
  if (!await a.ate(() => pagina.$eval('#pede-nome', (e) => e.hidden), 5, 100)) a.falha('Esc did not close the question');
  const aParte = await texto_guardado(pagina, 'vimba.tab.danificado');
  if (aParte !== DANIFICADO) a.falha(`the damaged file kept aside: ${JSON.stringify(aParte)}`);
  guardado = await texto_guardado(pagina);
  const novas = guardado && partidas(guardado);
  if (!novas || novas.length !== 1 || novas[0][2] !== 'livre' || novas[0][7] !== fim.nome) {
    a.falha(`after a damaged file the stored tables are ${JSON.stringify(guardado)} (the name asked: ${fim.nome})`);
  }
  const fimTabela = await tabelas(pagina, 'tabelas-fim');
  if (fimTabela.escolhida !== 'geral' || fimTabela.tabelas.geral.linhas[0].celulas[1] !== fim.nome) a.falha(`end screen: ${JSON.stringify(fimTabela)}`);
  console.log(`a damaged vimba.tab kept aside; the new one holds the run under ${fim.nome}`);
});
