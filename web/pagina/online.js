// The online score table in the page, when placar.json beside the page names a server (and the
// page's content policy lets the page reach it): at the end of a run one control sends it under
// the player's name and says where it stands (with its neighbours) or why it was refused; a run
// that cannot go now waits in the browser's storage and goes, in order, once the network is back
// or at the next load; the start screen shows the online tables, each entry watchable. With no
// server named nothing of this shows and nothing is ever sent. What the server says goes into
// text nodes only (placar.js reads and checks it).
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};
  var O = P.placar, T = P.tabelas;
  var frase = window.vimbaTexto;
  var corpo = document.body;
  var CHAVE_FILA = 'vimba.placar.fila';       // localStorage: the runs waiting to go
  var CHAVE_SUA = 'vimba.placar.sua';         // localStorage: the id of the last run the server took
  var PRAZO_MS = 10000;                       // a request with no whole answer by then waits for later
  var JSON_MAXIMO = 1 << 20;                  // bytes of a JSON answer read at most
  var REPLAY_MAXIMO = 16 << 20;               // the largest replay the game reads
  var TIPO_REPLAY = 'application/x-space-vimba-replay';

  var base = null;          // the server's address once known and allowed
  var daPartida = null;     // the run just played, to send: its replay's bytes (null: none)
  var enviada = false;      // that run has been handed to the queue already
  var semArmazem = null;    // the queue in memory, where the browser refuses its storage
  var esperando = null;     // the end screen's run while it waits in the queue: { replay, bytes }
  var caixaInicio = null, estadoInicio = null, enviar = null, aviso = null, caixaFim = null;

  // An element with its class and text, and a time as MM:SS: the local tables' own (melhores.js).
  var elemento = P.melhores.elemento, mmss = P.melhores.mmss;

  // One request: { status (0 when no whole answer came in time, or it passed maximo bytes),
  // bytes }. No cookies, no referrer, no redirects.
  function pede(url, opcoes, maximo) {
    var controle = typeof AbortController === 'function' ? new AbortController() : null;
    var prazo = setTimeout(function () { if (controle) controle.abort(); }, PRAZO_MS);
    var o = Object.assign({ credentials: 'omit', cache: 'no-store', redirect: 'error', referrerPolicy: 'no-referrer',
                            mode: 'cors' }, opcoes || {});
    if (controle) o.signal = controle.signal;
    var nada = { status: 0, bytes: null };
    return fetch(url, o).then(function (r) {
      var partes = [], n = 0, leitor = r.body && r.body.getReader();
      if (!leitor) return r.arrayBuffer().then(function (b) { return b.byteLength > maximo ? nada : { status: r.status, bytes: new Uint8Array(b) }; });
      var le = function () {
        return leitor.read().then(function (p) {
          if (p.done) {
            var b = new Uint8Array(n), k = 0;
            partes.forEach(function (x) { b.set(x, k); k += x.length; });
            return { status: r.status, bytes: b };
          }
          n += p.value.length;
          if (n > maximo) { leitor.cancel().catch(function () {}); return nada; }
          partes.push(p.value);
          return le();
        });
      };
      return le();
    }).catch(function () { return nada; }).then(function (r) { clearTimeout(prazo); return r; });
  }

  function texto(r) {
    try { return r.bytes ? new TextDecoder().decode(r.bytes) : ''; } catch (e) { return ''; }
  }

  // The queue as stored (in memory where the browser keeps nothing).
  function fila() {
    if (semArmazem) return semArmazem;
    try { return O.leFila(localStorage.getItem(CHAVE_FILA)); } catch (e) { return semArmazem = []; }
  }
  function guardaFila(f) {
    if (semArmazem) { semArmazem = f; return true; }
    try {
      localStorage.setItem(CHAVE_FILA, JSON.stringify(f));
      return true;
    } catch (e) {
      return false;   // storage full or refused: the run is not kept
    }
  }
  function sua(id) {
    try {
      if (id) localStorage.setItem(CHAVE_SUA, String(id));
      var v = +localStorage.getItem(CHAVE_SUA);
      return v > 0 && v === Math.floor(v) ? v : null;
    } catch (e) {
      return null;
    }
  }

  // Runs waiting, said on the start screen (with the last refusal of a waiting run, if any).
  var recusaNaFila = null;
  function mostraEstado() {
    if (!estadoInicio) return;
    var n = fila().length, partes = [];
    if (n) partes.push(frase('online_esperando').replace('%n', n));
    if (recusaNaFila) partes.push(frase('online_recusada_fila').replace('%s', O.descreve(recusaNaFila, frase, n)));
    estadoInicio.textContent = partes.join(' ');
    estadoInicio.hidden = !partes.length;
    corpo.dataset.placarFila = n;
  }

  // Sends one run; what came of it (placar.js resultado).
  function mandaUma(p) {
    return pede(O.urlEnvio(base, p.nome), { method: 'POST', body: T.deBase64(p.replay), headers: { 'Content-Type': TIPO_REPLAY } },
      JSON_MAXIMO).then(function (r) { return O.resultado(r.status, texto(r)); });
  }

  // Sends the waiting runs in order until one must wait again: a taken or refused one leaves the
  // queue (the server answers a run sent again with the same entry, so none counts twice). One
  // round at a time. Gives what came of the run whose replay is minha, when it went (else null).
  var vez = Promise.resolve();
  function esvazia(minha) {
    var feito = vez.then(function () {
      var dela = null, algumaAceita = false;
      var passo = function () {
        var f = fila();
        if (!base || !f.length) return null;
        var p = f[0];
        return mandaUma(p).then(function (r) {
          if (r.tipo === 'espera') return null;
          if (!guardaFila(O.retira(fila(), p.replay))) return null;   // cannot be taken out: not sent again now
          if (r.tipo === 'aceita') { algumaAceita = true; sua(r.entrada.id); }
          if (p.replay === minha) {
            dela = r;
          } else if (esperando && p.replay === esperando.replay) {
            mostraResultado(r, esperando.bytes);   // the end screen's run, which had to wait
            esperando = null;
          } else if (r.tipo === 'recusada') {
            recusaNaFila = r;
          }
          return passo();
        });
      };
      return Promise.resolve(passo()).then(function () {
        mostraEstado();
        if (algumaAceita) mostraInicio();
        return dela;
      });
    });
    vez = feito.catch(function () {});
    return feito;
  }

  // One online table: an entry a row (the player's own marked), each watchable.
  function tabela(titulo, entradas, vazia) {
    var t = elemento('table', 'tabela');
    t.appendChild(elemento('caption', null, titulo));
    var cabeca = elemento('tr');
    [['col_pos', '#'], ['col_nome'], ['col_tamanho', frase('col_tamanho_curto')], ['col_comida', frase('col_comida_curto')],
     ['col_tempo'], ['col_ver', frase('ver')]].forEach(function (c) {
      var th = elemento('th', null, c[1] || frase(c[0]));
      th.scope = 'col';
      if (c[1]) th.setAttribute('aria-label', frase(c[0]));
      cabeca.appendChild(th);
    });
    t.appendChild(elemento('thead')).appendChild(cabeca);
    var linhas = t.appendChild(elemento('tbody'));
    if (!entradas || !entradas.length) {
      var td = elemento('td', null, entradas ? vazia : frase('online_fora'));
      td.colSpan = 6;
      linhas.appendChild(elemento('tr')).appendChild(td);
      return t;
    }
    entradas.forEach(function (e) {
      var tr = elemento('tr');
      tr.dataset.id = e.id;
      if (e.eu) { tr.className = 'nova'; tr.setAttribute('aria-current', 'true'); }
      tr.appendChild(elemento('td', null, String(e.posicao)));
      tr.appendChild(elemento('td', 'nome', e.nome));
      tr.appendChild(elemento('td', null, String(e.tamanho)));
      tr.appendChild(elemento('td', null, String(e.comidas)));
      tr.appendChild(elemento('td', null, mmss(e.segundos)));
      var ver = elemento('button', 'ver-entrada', frase('ver'));
      ver.type = 'button';
      ver.setAttribute('aria-label', frase('ver_entrada').replace('%p', e.posicao).replace('%n', e.nome).replace('%t', e.tamanho));
      ver.addEventListener('click', function (ev) {
        ev.stopPropagation();
        assiste(e.id, ver);
      });
      tr.appendChild(elemento('td')).appendChild(ver);
      linhas.appendChild(tr);
    });
    return t;
  }

  // An entry's replay fetched and played as any kept run is watched.
  function assiste(id, botao) {
    if (corpo.dataset.estado === 'jogando') return;
    P.audio.acorda();
    botao.disabled = true;
    pede(O.urlReplay(base, id), { method: 'GET' }, REPLAY_MAXIMO).then(function (r) {
      botao.disabled = false;
      if (corpo.dataset.estado === 'jogando') return;
      if (r.status !== 200 || !r.bytes || !r.bytes.length) {
        var onde = corpo.dataset.estado === 'fim' ? aviso : estadoInicio;
        onde.textContent = frase('online_sem_replay');
        onde.hidden = false;
        return;
      }
      P.partida.joga({ nome: 'online.vimba', bytes: r.bytes });
    });
  }

  // Tables with switches choosing the one shown, into a box.
  function mostraTabelas(caixa, listas) {
    var escolha = elemento('div', 'escolha'), botoes = [], tabs = [];
    function escolhe(k) {
      botoes.forEach(function (b, i) { b.setAttribute('aria-pressed', i === k ? 'true' : 'false'); });
      tabs.forEach(function (t, i) { t.hidden = i !== k; });
    }
    listas.forEach(function (l, i) {
      var b = elemento('button', null, l.titulo);
      b.type = 'button';
      b.dataset.tabela = l.nome;
      b.addEventListener('click', function (e) { e.stopPropagation(); escolhe(i); });
      botoes.push(escolha.appendChild(b));
      var t = tabela(l.titulo, l.entradas, l.vazia);
      t.dataset.tabela = l.nome;
      tabs.push(t);
    });
    caixa.textContent = '';
    if (listas.length > 1) caixa.appendChild(escolha);
    tabs.forEach(function (t) { caixa.appendChild(t); });
    escolhe(0);
  }

  function leTabela(url) {
    return pede(url, { method: 'GET' }, JSON_MAXIMO).then(function (r) { return r.status === 200 ? O.leTabela(texto(r)) : null; });
  }
  function leVizinhos(id) {
    if (!id) return Promise.resolve([]);
    return pede(O.urlPartida(base, id), { method: 'GET' }, JSON_MAXIMO).then(function (r) {
      return r.status === 200 ? O.leVizinhos(texto(r)) : r.status === 404 ? [] : null;
    });
  }

  // The start screen's online tables: all time, today's daily, the player's last run sent.
  var leitura = 0;
  function mostraInicio() {
    if (!caixaInicio) return;
    var esta = ++leitura;
    Promise.all([leTabela(O.urlGeral(base)), leTabela(O.urlDiaria(base, T.diaUTC(Date.now()))), leVizinhos(sua())])
      .then(function (v) {
        if (esta !== leitura) return;
        mostraTabelas(caixaInicio.querySelector('.online-tabelas'), [
          { nome: 'geral', titulo: frase('online_geral'), entradas: v[0], vazia: frase('tabela_vazia') },
          { nome: 'diaria', titulo: frase('online_diaria'), entradas: v[1], vazia: frase('tabela_vazia') },
          { nome: 'sua', titulo: frase('online_sua'), entradas: v[2], vazia: frase('online_sem_sua') }]);
        caixaInicio.dataset.pronto = esta;
      });
  }

  // The name the run goes under: the one in the end screen's question (confirmed as it goes), else
  // the last one used, else the default.
  function nome() {
    var pedeNome = document.getElementById('pede-nome');
    var digitado = pedeNome && !pedeNome.hidden ? T.limpaNome(document.getElementById('nome').value) : '';
    if (P.melhores) P.melhores.limpa();
    if (digitado) return Promise.resolve(digitado);
    return P.armazem.le('vimba.tab').then(function (b) {
      try { var t = b && T.le(T.deBytes(b)); if (t && t.nome) return t.nome; } catch (e) {}
      return T.nomePadrao(window.vimbaIdioma);
    });
  }

  // The send control: the run queued, then the queue sent; its outcome said, with its
  // neighbours once the server has it.
  function envia() {
    if (!daPartida || enviada || !base) return;
    enviada = true;
    enviar.disabled = true;
    var replay = T.base64(daPartida), bytes = daPartida;
    P.preenche(aviso, 'online_enviando');
    nome().then(function (n) {
      var f = O.enfileira(fila(), n, replay);
      if (f && guardaFila(f)) return esvazia(replay).then(function (r) { return r || { tipo: 'espera' }; });
      // Queue full (or no storage): sent once as it is; kept nowhere when it cannot go.
      return mandaUma({ nome: n, replay: replay }).then(function (r) {
        if (r.tipo === 'aceita') sua(r.entrada.id);
        if (r.tipo === 'espera') r.cheia = true;
        return r;
      });
    }).then(function (r) {
      esperando = r.tipo === 'espera' && !r.cheia ? { replay: replay, bytes: bytes } : null;
      mostraResultado(r, bytes);
    });
  }

  // What came of the end screen's run (bytes: its replay), said there while it is the one shown;
  // its neighbours once the server has it.
  function mostraResultado(r, bytes) {
    if (daPartida !== bytes) return;   // another run began meanwhile
    aviso.removeAttribute('data-texto');
    aviso.textContent = O.descreve(r, frase, fila().length);
    aviso.dataset.resultado = r.tipo;
    mostraEstado();
    if (r.tipo !== 'aceita') return;
    leVizinhos(r.entrada.id).then(function (v) {
      if (daPartida !== bytes || !v) return;
      mostraTabelas(caixaFim.querySelector('.online-tabelas'), [{ nome: 'vizinhos', titulo: frase('online_sua'), entradas: v, vazia: '' }]);
      caixaFim.hidden = false;
    });
  }

  // A screen's local tables and its online part in one column, beside the screen's controls.
  function junta(local, online) {
    var coluna = elemento('div', 'com-online');
    local.parentNode.insertBefore(coluna, local);
    coluna.appendChild(local);
    coluna.appendChild(online);
  }

  // The page's online part, built once a server is known.
  function monta() {
    caixaInicio = elemento('section', 'tabelas online');
    caixaInicio.id = 'online-inicio';
    caixaInicio.setAttribute('aria-label', frase('online_titulo'));
    caixaInicio.appendChild(elemento('h2', null, frase('online_titulo')));
    estadoInicio = caixaInicio.appendChild(elemento('p', 'online-estado'));
    estadoInicio.setAttribute('role', 'status');
    caixaInicio.appendChild(elemento('div', 'online-tabelas', frase('online_lendo')));
    junta(document.getElementById('tabelas-inicio'), caixaInicio);

    var botoes = document.querySelector('#fim .botoes');
    enviar = elemento('button', null, frase('online_enviar'));
    enviar.id = 'enviar';
    enviar.type = 'button';
    enviar.hidden = true;
    enviar.addEventListener('click', function (e) { e.stopPropagation(); envia(); });
    botoes.insertBefore(enviar, document.getElementById('partilhar'));
    aviso = elemento('p');
    aviso.id = 'online-aviso';
    aviso.setAttribute('role', 'status');
    botoes.parentNode.insertBefore(aviso, botoes.nextSibling);
    caixaFim = elemento('section', 'tabelas online');
    caixaFim.id = 'online-fim';
    caixaFim.setAttribute('aria-label', frase('online_titulo'));
    caixaFim.hidden = true;
    caixaFim.appendChild(elemento('h2', null, frase('online_titulo')));
    caixaFim.appendChild(elemento('div', 'online-tabelas'));
    junta(document.getElementById('tabelas-fim'), caixaFim);
    corpo.dataset.placar = base;
  }

  // The server's address from placar.json; refused (with a word on the console) when the page's
  // own content policy would not let it connect there: the policy is the page's, and a host that
  // names a server writes its origin there too (web/placar.sh).
  function politica() {
    return Array.prototype.map.call(document.querySelectorAll('meta[http-equiv]'), function (m) {
      return /^content-security-policy$/i.test(m.httpEquiv) ? m.content : null;
    }).filter(function (p) { return p !== null; });
  }
  function procura() {
    return fetch('placar.json', { cache: 'no-store', credentials: 'same-origin', redirect: 'error' }).then(function (r) {
      if (!r.ok) return null;
      return r.text().then(function (t) {
        var e = t.length <= 4096 ? O.endereco(t) : null;
        if (!e) { console.warn('placar.json: no https:// address (or http:// to this machine): no online table'); return null; }
        var alvo = O.origem(e);
        if (!politica().every(function (p) { return O.politicaPermite(p, alvo, location.origin); })) {
          console.warn('placar.json: ' + alvo + ' is not in the page\'s connect-src (web/placar.sh puts it there): no online table');
          return null;
        }
        return e;
      });
    }, function () { return undefined; });   // no network: tried again once it is back
  }

  var procurado = null;
  function comeca() {
    procurado = procura().then(function (e) {
      if (e === undefined) { procurado = null; return; }
      if (!e) { corpo.dataset.placar = ''; return; }   // judged: none
      base = e;
      monta();
      mostraEstado();
      mostraInicio();
      if (daPartida && !enviada) enviar.hidden = false;
      esvazia(null);
    });
  }
  comeca();
  window.addEventListener('online', function () {
    if (base) esvazia(null);
    else if (!procurado) comeca();
  });

  P.online = {
    // A run has ended (ver: the run watched, or null; bytes: its replay): the send control offered
    // for a run of the player's own.
    fim: function (ver, bytes) {
      daPartida = !ver && bytes ? bytes : null;
      enviada = false;
      if (!enviar) return;
      enviar.hidden = !daPartida;
      enviar.disabled = false;
    },
    // A run begins: nothing of the last one's sending stays (a send under way still completes).
    limpa: function () {
      daPartida = null;
      if (!enviar) return;
      enviar.hidden = true;
      aviso.textContent = '';
      aviso.removeAttribute('data-texto');
      delete aviso.dataset.resultado;
      caixaFim.hidden = true;
      caixaFim.querySelector('.online-tabelas').textContent = '';
    }
  };
})();
