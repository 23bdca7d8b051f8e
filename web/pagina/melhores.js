// The tables on the start and end screens (the ten best of all time and today's daily table, one
// shown at a time), each entry watchable; the daily run's controls with the time left until the
// next UTC midnight; and, when a run has entered a table, its name asked on the end screen. The
// tables come from the storage (tabelas.js reads them); names go into text nodes only.
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};
  var T = P.tabelas;
  var frase = window.vimbaTexto;
  var corpo = document.body;
  var caixaInicio = document.getElementById('tabelas-inicio');
  var caixaFim = document.getElementById('tabelas-fim');
  var resta = document.getElementById('diaria-resta');
  var pedeNome = document.getElementById('pede-nome');
  var campoNome = document.getElementById('nome');
  var nomeOk = document.getElementById('nome-ok');
  var aviso = document.getElementById('partilha-aviso');

  var COLUNAS = [['col_pos', null], ['col_nome', null], ['col_tamanho', 'col_tamanho_curto'],
                 ['col_comida', 'col_comida_curto'], ['col_tempo', null], ['col_quando', null], ['col_ver', 'ver']];

  function elemento(nome, classe, texto) {
    var e = document.createElement(nome);
    if (classe) e.className = classe;
    if (texto !== undefined) e.textContent = texto;
    return e;
  }

  function mmss(s) {
    var m = Math.floor(s / 60), r = s % 60;
    return (m < 10 ? '0' : '') + m + ':' + (r < 10 ? '0' : '') + r;
  }

  // When a run began, in the player's local time: the hour on the day it was played, else the
  // day (the whole date and time as the element's title).
  function quando(inicio) {
    var d = new Date(inicio), hoje = new Date();
    var lingua = document.documentElement.lang || undefined;
    var mesmoDia = d.getFullYear() === hoje.getFullYear() && d.getMonth() === hoje.getMonth() && d.getDate() === hoje.getDate();
    try {
      return {
        curto: mesmoDia ? d.toLocaleTimeString(lingua, { hour: '2-digit', minute: '2-digit' })
          : d.toLocaleDateString(lingua, { day: '2-digit', month: '2-digit' }),
        longo: d.toLocaleString(lingua, { dateStyle: 'medium', timeStyle: 'short' })
      };
    } catch (e) {
      return { curto: d.toLocaleString(), longo: d.toLocaleString() };
    }
  }

  // One table: a caption, a header row (short visible headings, the whole word for a screen
  // reader) and a row per entry, the one marked (the run just played) with aria-current.
  function tabela(titulo, entradas, marca) {
    var t = elemento('table', 'tabela');
    t.appendChild(elemento('caption', null, titulo));
    var cabeca = elemento('tr');
    COLUNAS.forEach(function (c) {
      var th = elemento('th');
      th.scope = 'col';
      if (c[1]) {
        th.appendChild(elemento('span', null, frase(c[1]))).setAttribute('aria-hidden', 'true');
        th.appendChild(elemento('span', 'oculto', frase(c[0])));
      } else {
        th.textContent = c[0] === 'col_pos' ? '#' : frase(c[0]);
        if (c[0] === 'col_pos') th.setAttribute('aria-label', frase(c[0]));
      }
      cabeca.appendChild(th);
    });
    t.appendChild(elemento('thead')).appendChild(cabeca);
    var corpoTabela = t.appendChild(elemento('tbody'));
    if (!entradas.length) {
      var vazia = elemento('td', null, frase('tabela_vazia'));
      vazia.colSpan = COLUNAS.length;
      corpoTabela.appendChild(elemento('tr')).appendChild(vazia);
    }
    entradas.forEach(function (p, i) {
      var tr = elemento('tr');
      if (marca && p.replay === marca) {
        tr.className = 'nova';
        tr.setAttribute('aria-current', 'true');
      }
      tr.appendChild(elemento('td', null, String(i + 1)));
      tr.appendChild(elemento('td', 'nome', p.nome));
      tr.appendChild(elemento('td', null, String(p.tamanho)));
      tr.appendChild(elemento('td', null, String(p.comidas)));
      tr.appendChild(elemento('td', null, mmss(p.segundos)));
      var q = quando(p.inicio);
      var hora = elemento('time', null, q.curto);
      hora.dateTime = p.inicio;
      hora.title = q.longo;
      tr.appendChild(elemento('td')).appendChild(hora);
      var ver = elemento('button', 'ver-entrada', frase('ver'));
      ver.type = 'button';
      ver.setAttribute('aria-label', frase('ver_entrada').replace('%p', i + 1).replace('%n', p.nome).replace('%t', p.tamanho));
      ver.addEventListener('click', function (e) {
        e.stopPropagation();
        if (corpo.dataset.estado === 'jogando') return;
        P.audio.acorda();
        P.partida.joga({ nome: 'tabela.vimba', bytes: T.deBase64(p.replay) });
      });
      tr.appendChild(elemento('td')).appendChild(ver);
      corpoTabela.appendChild(tr);
    });
    return t;
  }

  // Both tables into a screen's box, with the switches that choose the one shown (the daily one
  // first when diaria). t: the parsed tables, or null (none yet, or none that parse).
  function mostra(caixa, t, marca, diaria) {
    t = t || { nome: null, partidas: [] };
    var hoje = T.diaUTC(Date.now());
    var listas = [[frase('tabela_geral'), T.geral(t), 'geral'], [frase('tabela_diaria'), T.diaria(t, hoje), 'diaria']];
    var escolha = elemento('div', 'escolha');
    var tabelas = [], botoes = [];
    listas.forEach(function (l, i) {
      var b = elemento('button', null, l[0]);
      b.type = 'button';
      b.dataset.tabela = l[2];
      b.addEventListener('click', function (e) {
        e.stopPropagation();
        escolhe(i);
      });
      botoes.push(escolha.appendChild(b));
      var tab = tabela(l[0], l[1], marca);
      tab.dataset.tabela = l[2];
      tabelas.push(tab);
    });
    function escolhe(k) {
      botoes.forEach(function (b, i) { b.setAttribute('aria-pressed', i === k ? 'true' : 'false'); });
      tabelas.forEach(function (tab, i) { tab.hidden = i !== k; });
    }
    escolhe(diaria ? 1 : 0);
    caixa.textContent = '';
    caixa.appendChild(escolha);
    tabelas.forEach(function (tab) { caixa.appendChild(tab); });
    caixa.dataset.dia = hoje;
  }

  // The stored tables, parsed; null when there are none or they do not parse (the next run's
  // write-back puts a damaged file aside).
  function guardadas() {
    return P.armazem.le('vimba.tab').then(function (b) {
      try { return b ? T.le(T.deBytes(b)) : null; } catch (e) { return null; }
    });
  }

  // What the end screen shows, kept to show again at midnight or after a rename.
  var atual = { t: null, marca: null, diaria: false };

  function mostraInicio() {
    guardadas().then(function (t) { mostra(caixaInicio, t, null, false); });
  }

  // The run just ended (Module: its program; ver: the run watched, or null; diaria: a daily run):
  // its tables shown on the end screen, the run marked, and its name asked when it entered a
  // table. Called once the run's files are stored; pronto(asks) once shown.
  var pedido = null;   // the run whose name is asked: { replay, nome (the pre-filled one) }
  function fim(Module, ver, diaria, pronto) {
    pedido = null;
    pedeNome.hidden = true;
    var local = null, marca = null;
    if (!ver && Module.FS && Module.vimbaStatus === 0) {
      try {
        local = T.le(T.deBytes(Module.FS.readFile(P.armazem.PASTA + '/vimba.tab')));
        marca = T.base64(Module.FS.readFile(P.armazem.PASTA + '/ultima.vimba'));
      } catch (e) {
        local = null;
      }
    }
    guardadas().then(function (t) {
      t = t || local;
      var minha = null;
      if (marca && local) {
        local.partidas.forEach(function (p) { if (p.replay === marca) minha = p; });
        // The name as stored now (the run may have left the table meanwhile: another tab's runs).
        if (minha && t !== local) {
          var guardada = null;
          t.partidas.forEach(function (p) { if (p.replay === marca) guardada = p; });
          minha = guardada;
        }
      }
      atual = { t: t, marca: marca, diaria: diaria };
      mostra(caixaFim, t, marca, diaria);
      if (minha) {
        vindas = Object.assign({}, seguradas);
        aberta = Date.now();
        delete pedeNome.dataset.ouve;
        setTimeout(function () { pedeNome.dataset.ouve = '1'; }, PRIMEIRO_MOMENTO_MS);
        pedido = { replay: marca, nome: minha.nome };
        campoNome.value = minha.nome;
        pedeNome.hidden = false;
      }
      pronto(!!minha);
    });
  }

  // The name typed: cleaned as it goes (characters a name may not hold never show, nor more than
  // 12); the spaces at its ends only on confirming, so a space between two words can be typed.
  campoNome.addEventListener('input', function () {
    var limpo = Array.from(campoNome.value).filter(function (c) { return T.permitido(c.codePointAt(0)); })
      .slice(0, T.NOME_MAXIMO).join('');
    if (limpo !== campoNome.value) campoNome.value = limpo;
  });

  // Confirms the name (typed, or the pre-filled one when nothing valid is left): the run renamed
  // in the storage in one transaction, then the tables shown again with it.
  function confirma(nome) {
    if (!pedido) return;
    var p = pedido;
    pedido = null;
    pedeNome.hidden = true;
    document.getElementById('de-novo').focus();
    nome = T.limpaNome(nome) || p.nome;
    if (nome === p.nome) return;
    P.armazem.renomeia(p.replay, nome).then(function (t) {
      atual.t = t || T.renomeia(atual.t, p.replay, nome);
      mostra(caixaFim, atual.t, atual.marca, atual.diaria);
      P.preenche(aviso, 'nome_guardado');
    });
  }
  // Keys held down as the question appears (Esc held to end the run, its repeats still coming)
  // are not answers: each counts again only once it has been let go; nor is an Enter or Esc in
  // its first moment, pressed before the player could have seen it (a quick release and press
  // again). The field says when it takes them (data-ouve).
  var PRIMEIRO_MOMENTO_MS = 300;
  var seguradas = {}, vindas = {}, aberta = 0;
  window.addEventListener('keydown', function (e) { seguradas[e.code] = true; }, true);
  window.addEventListener('keyup', function (e) { delete seguradas[e.code]; delete vindas[e.code]; }, true);
  window.addEventListener('blur', function () { seguradas = {}; vindas = {}; });
  campoNome.addEventListener('keydown', function (e) {
    var cedo = (e.key === 'Enter' || e.key === 'Escape') && Date.now() - aberta < PRIMEIRO_MOMENTO_MS;
    if (vindas[e.code] || e.repeat || cedo) {
      if (e.key === 'Enter' || e.key === 'Escape') e.preventDefault();
      return;
    }
    if (e.key === 'Enter') {
      e.preventDefault();
      confirma(campoNome.value);
    } else if (e.key === 'Escape') {
      e.preventDefault();
      confirma(pedido ? pedido.nome : '');
    }
  });
  nomeOk.addEventListener('click', function () { confirma(campoNome.value); });

  // A run begins: a name typed and not yet confirmed is kept (the player went on without Enter),
  // and nothing of the question stays.
  function limpa() {
    if (pedido) confirma(campoNome.value);
    pedido = null;
    pedeNome.hidden = true;
  }

  // The daily run's controls, and the time left of today's, ticking; at midnight the tables show
  // the new day's.
  ['diaria', 'diaria-fim'].forEach(function (id) {
    document.getElementById(id).addEventListener('click', function (e) {
      e.stopPropagation();
      if (corpo.dataset.estado === 'jogando') return;
      P.audio.acorda();
      P.partida.joga(null, true);
    });
  });
  function relogio() {
    var agora = Date.now();
    var s = Math.max(0, Math.ceil((T.proximaMeiaNoite(agora) - agora) / 1000));
    var h = Math.floor(s / 3600), m = Math.floor(s / 60) % 60, r = s % 60;
    resta.textContent = frase('diaria_resta').replace('%s', h + ':' + (m < 10 ? '0' : '') + m + ':' + (r < 10 ? '0' : '') + r);
    var hoje = T.diaUTC(agora);
    if (caixaInicio.dataset.dia && caixaInicio.dataset.dia !== hoje) mostraInicio();
    if (caixaFim.dataset.dia && caixaFim.dataset.dia !== hoje) mostra(caixaFim, atual.t, atual.marca, atual.diaria);
    setTimeout(relogio, 1000 - agora % 1000 + 5);
  }
  relogio();
  mostraInicio();

  P.melhores = { fim: fim, limpa: limpa, mostraInicio: mostraInicio, elemento: elemento, mmss: mmss };
})();
