// The record's folder in the browser's storage (Emscripten's IDBFS: one IndexedDB database named
// after the folder, store FILE_DATA, an entry per file). Read whole into a run's own folder as it
// starts; written back file by file, merged with what is stored at that moment, so that two tabs
// of the game never undo each other:
//   vimba.hi       the greater record (read as the game reads it: a decimal integer);
//   recorde.vimba  with the record: written only by a tab whose record beats the stored one (or
//                  ties its own earlier write, the same run kept again), never by another;
//   ultima.vimba   the newest;
//   vimba.cfg      the tab's own when it changed it last (a tab that never touched it leaves
//                  another's change alone).
// Nothing else is stored (vimba.dat, a watched link's run) and nothing is ever deleted.
// The merge's choice (mescla) is pure, for Node's test.
(function (raiz) {
  'use strict';
  var PASTA = '/jogo';
  var LOJA = 'FILE_DATA';
  var NOMES = ['vimba.hi', 'recorde.vimba', 'ultima.vimba', 'vimba.cfg'];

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
        var guardado = {}, faltam = NOMES.length;
        NOMES.forEach(function (nome) {
          var pedido = loja.get(PASTA + '/' + nome);
          pedido.onsuccess = function () {
            var v = pedido.result;
            if (v && v.contents && v.timestamp) {
              guardado[nome] = { conteudo: new Uint8Array(v.contents), quando: new Date(v.timestamp).getTime(),
                                 dono: v.vimbaMarca === Module.vimbaMarca };
            }
            if (--faltam) return;
            mescla(local, guardado).forEach(function (n) {
              var l = local[n];
              // The shape Emscripten's own sync writes (it reads it back as the run starts), marked.
              loja.put({ timestamp: l.data, mode: l.modo, contents: l.conteudo, vimbaMarca: Module.vimbaMarca }, PASTA + '/' + n);
            });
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

  var armazem = { PASTA: PASTA, NOMES: NOMES, recorde: recorde, mescla: mescla, abre: abre, guarda: guarda, le: le };
  if (typeof module === 'object' && module.exports) module.exports = armazem;
  else (raiz.vimbaPagina = raiz.vimbaPagina || {}).armazem = armazem;
})(this);
