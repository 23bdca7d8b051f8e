// The record's folder in the browser's storage (Emscripten's IDBFS: one IndexedDB database named
// after the folder, store FILE_DATA, an entry per file). Read whole into a run's own folder as it
// starts; written back file by file, merged with what is stored at that moment, so that two tabs
// of the game never undo each other:
//   vimba.hi       the greater record (read as the game reads it: a decimal integer);
//   recorde.vimba  with the record: written only by a tab whose record beats the stored one (or
//                  ties its own earlier write, the same run kept again), never by another;
//   ultima.vimba   the newest;
//   vimba.cfg      the tab's own when it changed it last (a tab that never touched it leaves
//                  another's change alone);
//   vimba.tab      the tables: the union of both sides' runs, the stored one kept where both have
//                  it (tabelas.js); a stored file that does not parse is kept aside under
//                  vimba.tab.danificado (never lost) and the tab's own takes its place.
// Nothing else is stored (vimba.dat, a watched link's run) and nothing is ever deleted.
// The merge's choice (mescla) is pure, for Node's test.
(function (raiz) {
  'use strict';
  var tabelas = typeof module === 'object' && module.exports ? require('./tabelas.js') : raiz.vimbaPagina.tabelas;
  var PASTA = '/jogo';
  var LOJA = 'FILE_DATA';
  var NOMES = ['vimba.hi', 'recorde.vimba', 'ultima.vimba', 'vimba.cfg', 'vimba.tab'];
  var DANIFICADO = 'vimba.tab.danificado';

  // The record a vimba.hi holds, as the game's "%d" reads it (white space, a sign, digits); 0 when
  // there is none.
  function recorde(arquivo) {
    if (!arquivo) return 0;
    var s = '';
    for (var i = 0; i < arquivo.conteudo.length && i < 32; i++) s += String.fromCharCode(arquivo.conteudo[i]);
    var m = /^\s*([+-]?\d+)/.exec(s);
    return m ? parseInt(m[1], 10) : 0;
  }

  // Which of the tab's files to write, given what is stored now. Each side maps a name to
  // { conteudo, quando (ms) }; a stored one also says whether this run wrote it (dono).
  function mescla(local, guardado) {
    var escreve = [];
    var hi = local['vimba.hi'], outro = guardado['vimba.hi'];
    var ganha = !!hi && (!outro || recorde(hi) > recorde(outro) || (outro.dono && recorde(hi) === recorde(outro)));
    if (ganha) {
      escreve.push('vimba.hi');
      if (local['recorde.vimba']) escreve.push('recorde.vimba');
    }
    ['ultima.vimba', 'vimba.cfg'].forEach(function (nome) {
      var l = local[nome], g = guardado[nome];
      if (l && (!g || l.quando > g.quando)) escreve.push(nome);
    });
    return escreve;
  }

  // Each run's mark on the entries it writes, to know its own again.
  var contador = 0;
  function marca() { return Date.now().toString(36) + '.' + Math.random().toString(36).slice(2) + '.' + (++contador); }

  // Reads the stored folder into the run's (populate) through Emscripten's own sync;
  // callback(error).
  function abre(Module, callback) {
    try {
      Module.IDBFS.syncfs(Module.FS.lookupPath(PASTA).node.mount, true, callback);
    } catch (e) {
      callback(e);
    }
  }

  // Writes the run's files back, merged, in one transaction (IndexedDB runs two tabs' one after
  // the other, so each merges against what the other left); callback(error).
  function guarda(Module, callback) {
    var FS = Module.FS;
    if (!Module.vimbaMarca) Module.vimbaMarca = marca();
    var local = {};
    try {
      NOMES.forEach(function (nome) {
        var caminho = PASTA + '/' + nome, st;
        try { st = FS.stat(caminho); } catch (e) { return; }
        local[nome] = { conteudo: FS.readFile(caminho), quando: st.mtime.getTime(), modo: st.mode, data: st.mtime };
      });
    } catch (e) {
      return callback(e);
    }
    Module.IDBFS.getDB(PASTA, function (erro, banco) {
      if (erro) return callback(erro);
      var feito = false;
      var fim = function (e) { if (!feito) { feito = true; callback(e || null); } };
      try {
        var transacao = banco.transaction([LOJA], 'readwrite');
        var loja = transacao.objectStore(LOJA);
        transacao.oncomplete = function () { fim(null); };
        transacao.onabort = function () { fim(transacao.error || new Error('IndexedDB')); };
        var guardado = {}, lidos = NOMES.concat([DANIFICADO]), faltam = lidos.length;
        lidos.forEach(function (nome) {
          var pedido = loja.get(PASTA + '/' + nome);
          pedido.onsuccess = function () {
            var v = pedido.result;
            if (v && v.contents && v.timestamp) {
              guardado[nome] = { conteudo: new Uint8Array(v.contents), quando: new Date(v.timestamp).getTime(),
                                 dono: v.vimbaMarca === Module.vimbaMarca };
            }
            if (--faltam) return;
            // The shape Emscripten's own sync writes (it reads it back as the run starts), marked.
            var poe = function (n, conteudo, data, modo) {
              loja.put({ timestamp: data, mode: modo, contents: conteudo, vimbaMarca: Module.vimbaMarca }, PASTA + '/' + n);
            };
            mescla(local, guardado).forEach(function (n) { poe(n, local[n].conteudo, local[n].data, local[n].modo); });
            var tab = local['vimba.tab'], outra = guardado['vimba.tab'];
            if (!tab) return;
            var m = tabelas.mesclaArquivo(tab.conteudo, outra ? outra.conteudo : null, tabelas.diaUTC(Date.now()));
            if (m.danificado) {
              poe(guardado[DANIFICADO] ? DANIFICADO + '.' + Date.now() : DANIFICADO, m.danificado, new Date(), tab.modo);
            }
            if (m.escreve) poe('vimba.tab', m.escreve, new Date(), tab.modo);
          };
        });
      } catch (e) {
        fim(e);
      }
    });
  }

  // A file as stored, without a running game (the start screen's record's run); null when there is
  // none or the browser keeps nothing. Never creates the database.
  function le(nome) {
    return new Promise(function (ok) {
      var pedido;
      try { pedido = indexedDB.open(PASTA); } catch (e) { return ok(null); }
      pedido.onupgradeneeded = function () { pedido.transaction.abort(); };
      pedido.onerror = function () { ok(null); };
      pedido.onblocked = function () { ok(null); };
      pedido.onsuccess = function () {
        var banco = pedido.result;
        try {
          var leitura = banco.transaction(LOJA, 'readonly').objectStore(LOJA).get(PASTA + '/' + nome);
          leitura.onsuccess = function () {
            var v = leitura.result;
            banco.close();
            ok(v && v.contents ? new Uint8Array(v.contents) : null);
          };
          leitura.onerror = function () { banco.close(); ok(null); };
        } catch (e) {
          banco.close();
          ok(null);
        }
      };
    });
  }

  // A run of the stored tables (its replay's base64 text) renamed, and the name line set, in one
  // readwrite transaction: read, parsed, changed and put back together, so a tab that stores its
  // tables meanwhile merges against the renamed file (or this one against its), and nobody undoes
  // the other. Gives the tables as stored now; null when there are none that parse, or no storage.
  function renomeia(replay, nome) {
    return new Promise(function (ok) {
      var pedido;
      try { pedido = indexedDB.open(PASTA); } catch (e) { return ok(null); }
      pedido.onupgradeneeded = function () { pedido.transaction.abort(); };
      pedido.onerror = function () { ok(null); };
      pedido.onblocked = function () { ok(null); };
      pedido.onsuccess = function () {
        var banco = pedido.result, feita = null;
        var fim = function (t) { banco.close(); ok(t); };
        try {
          var transacao = banco.transaction(LOJA, 'readwrite');
          var loja = transacao.objectStore(LOJA);
          transacao.oncomplete = function () { fim(feita); };
          transacao.onabort = transacao.onerror = function () { fim(null); };
          var leitura = loja.get(PASTA + '/vimba.tab');
          leitura.onsuccess = function () {
            var v = leitura.result;
            if (!v || !v.contents) return;
            try {
              feita = tabelas.renomeia(tabelas.le(tabelas.deBytes(new Uint8Array(v.contents))), replay, nome);
            } catch (e) {
              return;   // damaged: left for the next run's write-back to put aside
            }
            loja.put({ timestamp: new Date(), mode: v.mode, contents: tabelas.paraBytes(tabelas.escreve(feita)),
                       vimbaMarca: v.vimbaMarca }, PASTA + '/vimba.tab');
          };
        } catch (e) {
          fim(null);
        }
      };
    });
  }

  var armazem = { PASTA: PASTA, NOMES: NOMES, DANIFICADO: DANIFICADO, recorde: recorde, mescla: mescla, abre: abre,
                  guarda: guarda, le: le, renomeia: renomeia };
  if (typeof module === 'object' && module.exports) module.exports = armazem;
  else (raiz.vimbaPagina = raiz.vimbaPagina || {}).armazem = armazem;
})(this);
