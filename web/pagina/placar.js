// The online score table, its pure part: the server's address (placar.json) and whether the page's
// content policy lets the page reach it, the requests' addresses, the server's answers read (every
// field checked, names cleaned as every name read is), what came of a send and its words, and the
// queue of runs waiting to go (its order and bound). Nothing of the page, so Node tests it
// (tests/web/placar_unidade.js); online.js does the fetching and the showing.
(function (raiz) {
  'use strict';
  var tabelas = typeof module === 'object' && module.exports ? require('./tabelas.js') : raiz.vimbaPagina.tabelas;
  var ENDERECO_MAXIMO = 200;        // characters of the server's address
  var FILA_MAXIMA = 100;            // runs kept waiting at most
  var LINHAS = 10;                  // entries of an online table read
  var NUMERO_MAXIMO = 1000000000;   // a count above this is not the server's
  var LOCAIS = { '127.0.0.1': 1, 'localhost': 1, '[::1]': 1 };
  var RE_DIA = /^\d{4}-\d{2}-\d{2}$/;
  var RE_INSTANTE = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$/;

  // The server's address from placar.json's text, as it may be used: https://HOST[:PORT][/PATH],
  // or plain http:// to this machine alone (a server tried out here); no user, query or fragment,
  // no trailing slash. null when the file names none or not such an address (nothing is then sent
  // and no online control shows).
  function endereco(texto) {
    var j;
    try { j = JSON.parse(texto); } catch (e) { return null; }
    if (!j || typeof j !== 'object' || typeof j.endereco !== 'string') return null;
    var e = j.endereco;
    if (e.length > ENDERECO_MAXIMO || /[\u0000-\u0020\u007f-\uffff"\\#?]/.test(e)) return null;
    var u;
    try { u = new URL(e); } catch (x) { return null; }
    if (u.username || u.password || u.search || u.hash) return null;
    if (u.protocol !== 'https:' && !(u.protocol === 'http:' && LOCAIS[u.hostname])) return null;
    return (u.origin + u.pathname).replace(/\/+$/, '');
  }

  function origem(endereco) { return new URL(endereco).origin; }

  // Whether a content security policy (the page's own, as its meta element states it) lets the
  // page connect to an origin: its connect-src (else default-src) lists that origin, or 'self'
  // where the page is of that origin. A directive the policy lacks allows everything.
  function politicaPermite(politica, alvo, daPagina) {
    var diretivas = {};
    String(politica || '').split(';').forEach(function (d) {
      var p = d.trim().split(/\s+/);
      var nome = p.shift().toLowerCase();
      if (nome && !diretivas[nome]) diretivas[nome] = p;
    });
    var fontes = diretivas['connect-src'] || diretivas['default-src'];
    if (!fontes) return true;
    return fontes.some(function (f) {
      if (f === "'self'") return alvo === daPagina;
      return f.replace(/\/+$/, '').toLowerCase() === alvo.toLowerCase();
    });
  }

  // The requests' addresses.
  function urlEnvio(base, nome) { return base + '/v1/runs?name=' + encodeURIComponent(nome); }
  function urlGeral(base) { return base + '/v1/tables/all-time?n=' + LINHAS; }
  function urlDiaria(base, dia) { return base + '/v1/tables/daily/' + dia + '?n=' + LINHAS; }
  function urlPartida(base, id) { return base + '/v1/runs/' + id; }
  function urlReplay(base, id) { return base + '/v1/runs/' + id + '/replay'; }

  function contagem(n, minimo) { return typeof n === 'number' && n === Math.floor(n) && n >= minimo && n <= NUMERO_MAXIMO; }

  // An entry of the server's JSON as the page shows it: { id, nome, tamanho, comidas, segundos,
  // posicao, diaria, dia, inicio }; null when a field is missing or of another kind. The name is
  // cleaned as every name read (tabelas.limpaNome: '?' when nothing is left), so what shows is a
  // name a table may hold, whatever a server sends.
  function entrada(j) {
    if (!j || typeof j !== 'object') return null;
    if (!contagem(j.id, 1) || j.id > Number.MAX_SAFE_INTEGER || typeof j.name !== 'string' || j.name.length > 1000) return null;
    if (!contagem(j.length, 0) || !contagem(j.food, 0) || !contagem(j.time, 0) || !contagem(j.rank, 1)) return null;
    var diaria = j.table === 'daily';
    if (!diaria && j.table !== 'all-time') return null;
    if (diaria && !(typeof j.day === 'string' && RE_DIA.test(j.day))) return null;
    return {
      id: j.id, nome: tabelas.limpaNome(j.name) || '?', tamanho: j.length, comidas: j.food, segundos: j.time,
      posicao: j.rank, diaria: diaria, dia: diaria ? j.day : null,
      inicio: typeof j.played_at === 'string' && RE_INSTANTE.test(j.played_at) ? j.played_at : null
    };
  }

  function json(texto) { try { return JSON.parse(texto); } catch (e) { return null; } }

  // A table's answer: its entries in order (unreadable ones left out, at most LINHAS); null when
  // the answer is not a table.
  function leTabela(texto) {
    var j = json(texto);
    if (!j || !Array.isArray(j.entries)) return null;
    return j.entries.slice(0, LINHAS).map(entrada).filter(Boolean);
  }

  // A run's answer: its neighbours above, the run itself (marked eu), its neighbours below, in
  // table order; null when it is not such an answer.
  function leVizinhos(texto) {
    var j = json(texto);
    var eu = j && entrada(j.entry);
    if (!eu) return null;
    var lado = function (v) { return Array.isArray(v) ? v.slice(0, LINHAS).map(entrada).filter(Boolean) : []; };
    eu.eu = true;
    return lado(j.above).concat([eu], lado(j.below));
  }

  // What came of a send, from the answer's status (0: no answer) and body:
  //   { tipo: 'aceita', entrada }   the server has it (201 new, 200 already there)
  //   { tipo: 'espera' }            to send again later: no answer, too many sent (429), the body
  //                                 too slow (408), the server busy or broken (5xx), or an answer
  //                                 that does not read
  //   { tipo: 'recusada', motivo, status }  refused for good: motivo 'nome' (400), 'grande' (413),
  //                                 'confere' (422, the run does not follow the rules), 'outra'
  function resultado(status, texto) {
    if (status === 200 || status === 201) {
      var e = entrada(json(texto));
      return e ? { tipo: 'aceita', entrada: e } : { tipo: 'espera' };
    }
    if (!status || status === 408 || status === 429 || status >= 500) return { tipo: 'espera' };
    var motivo = status === 400 ? 'nome' : status === 413 ? 'grande' : status === 422 ? 'confere' : 'outra';
    return { tipo: 'recusada', motivo: motivo, status: status };
  }

  // A send's outcome in the player's language (frase: the page's texts; esperando: runs waiting).
  function descreve(r, frase, esperando) {
    if (r.tipo === 'aceita') {
      return r.entrada.diaria ? frase('online_aceita_diaria').replace('%p', r.entrada.posicao).replace('%d', r.entrada.dia)
        : frase('online_aceita').replace('%p', r.entrada.posicao);
    }
    if (r.tipo === 'recusada') return frase('online_recusa_' + r.motivo).replace('%s', r.status);
    if (r.cheia) return frase('online_fila_cheia');
    return frase('online_espera').replace('%n', esperando);
  }

  // The queue: runs waiting to go, oldest first, each { nome, replay (base64: its identity) }.
  // A run already waiting is not queued again; past FILA_MAXIMA nothing more is kept (null).
  function enfileira(fila, nome, replay) {
    if (fila.some(function (p) { return p.replay === replay; })) return fila;
    if (fila.length >= FILA_MAXIMA) return null;
    return fila.concat([{ nome: nome, replay: replay }]);
  }

  function retira(fila, replay) { return fila.filter(function (p) { return p.replay !== replay; }); }

  // The queue as stored (localStorage's text), its damaged or foreign items left out.
  function leFila(texto) {
    var j = json(texto);
    if (!Array.isArray(j)) return [];
    var vistas = {};
    return j.filter(function (p) {
      var ok = p && typeof p.nome === 'string' && tabelas.nomeValido(p.nome) && typeof p.replay === 'string' &&
        p.replay.length > 0 && !vistas[p.replay];
      if (ok) vistas[p.replay] = true;
      return ok;
    }).slice(0, FILA_MAXIMA).map(function (p) { return { nome: p.nome, replay: p.replay }; });
  }

  var placar = {
    FILA_MAXIMA: FILA_MAXIMA, LINHAS: LINHAS, endereco: endereco, origem: origem, politicaPermite: politicaPermite,
    urlEnvio: urlEnvio, urlGeral: urlGeral, urlDiaria: urlDiaria, urlPartida: urlPartida, urlReplay: urlReplay,
    entrada: entrada, leTabela: leTabela, leVizinhos: leVizinhos, resultado: resultado, descreve: descreve,
    enfileira: enfileira, retira: retira, leFila: leFila
  };
  if (typeof module === 'object' && module.exports) module.exports = placar;
  else (raiz.vimbaPagina = raiz.vimbaPagina || {}).placar = placar;
})(this);
