// The link of a run: its replay gzipped, in URL-safe base64, after '#r=' in the page's address
// (the part after # never reaches a server). Only the browser's compression streams, nothing of
// the page, so the same file runs under Node (tests/web/pagina_unidade.js).
//   codifica(bytes)  → Promise of the text after the mark
//   decodifica(texto) → Promise of the replay's bytes; refused (an Error whose motivo says why)
//                      when it is not one the page makes or could ever take
//   cabe(texto)      whether a link of that text is one the page takes
(function (raiz) {
  'use strict';
  var MARCA = '#r=';
  // A replay's first bytes, SVIMBAR^Z (MAGICA in src/partida.cpp; the test holds the copies together).
  var MAGICA = [0x53, 0x56, 0x49, 0x4d, 0x42, 0x41, 0x52, 0x1a];
  var LINK_MAXIMO = 65536;           // characters after the mark; a run of hours takes some 10 kB
  var TAMANHO_MAXIMO = 16 << 20;     // the game's largest replay (TAMANHO_MAXIMO_PARTIDA), bytes
  // Compressed bytes handed to the inflater at a time: gzip grows a byte at most about a thousand
  // times, so one piece never makes more than about a megabyte before the size is looked at.
  var PEDACO = 1024;

  function recusa(motivo, lidos) {
    var e = new Error('link: ' + motivo);
    e.motivo = motivo;
    e.lidos = lidos || 0;
    return e;
  }

  function nada() {}

  // Bytes through a compression stream, handed in pieces and taken out as they come. The stream is
  // stopped as soon as its output passes limite bytes, or confere(inicio) throws on the output's
  // first bytes (called once, when MAGICA.length of them are in, or at the end when fewer came).
  function passa(bytes, fluxo, limite, confere) {
    var escritor = fluxo.writable.getWriter();
    var leitor = fluxo.readable.getReader();
    var parado = false;
    var escreve = (async function () {
      for (var i = 0; i < bytes.length && !parado; i += PEDACO) await escritor.write(bytes.subarray(i, i + PEDACO));
      if (!parado) await escritor.close();
    })();
    escreve.catch(nada);   // its fault shows on the reading side too
    return (async function () {
      var partes = [], total = 0, conferido = !confere;
      try {
        for (;;) {
          var p = await leitor.read();
          if (p.done) break;
          total += p.value.length;
          if (total > limite) throw recusa('grande', total);
          partes.push(p.value);
          if (!conferido && total >= MAGICA.length) {
            conferido = true;
            confere(junta(partes, total), total);
          }
        }
        await escreve;
        if (!conferido) confere(junta(partes, total), total);
      } catch (e) {
        parado = true;
        leitor.cancel().catch(nada);
        escritor.abort().catch(nada);
        throw e.motivo ? e : recusa('gzip', total);
      }
      return junta(partes, total);
    })();
  }

  function junta(partes, total) {
    if (partes.length === 1) return partes[0];
    var b = new Uint8Array(total), k = 0;
    partes.forEach(function (p) { b.set(p, k); k += p.length; });
    return b;
  }

  function confereMagica(inicio, total) {
    for (var k = 0; k < MAGICA.length; k++) if (inicio[k] !== MAGICA[k]) throw recusa('magica', total);
  }

  function codifica(bytes) {
    if (typeof CompressionStream !== 'function') return Promise.reject(recusa('sem_compressao'));
    return passa(bytes, new CompressionStream('gzip'), Infinity, null).then(function (z) {
      var s = '';
      for (var i = 0; i < z.length; i++) s += String.fromCharCode(z[i]);
      return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    });
  }

  function cabe(texto) { return texto.length > 0 && texto.length <= LINK_MAXIMO; }

  // A hostile link costs at most TAMANHO_MAXIMO bytes (and a megabyte) of inflating, and one that
  // is no replay only its first bytes' worth.
  function decodifica(texto) {
    if (!cabe(texto)) return Promise.reject(recusa('tamanho'));
    if (/[^A-Za-z0-9_-]/.test(texto) || texto.length % 4 === 1) return Promise.reject(recusa('alfabeto'));
    var s = atob(texto.replace(/-/g, '+').replace(/_/g, '/'));
    var z = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) z[i] = s.charCodeAt(i);
    if (typeof DecompressionStream !== 'function') return Promise.reject(recusa('sem_compressao'));
    return passa(z, new DecompressionStream('gzip'), TAMANHO_MAXIMO, confereMagica);
  }

  var link = { MARCA: MARCA, MAGICA: MAGICA, LINK_MAXIMO: LINK_MAXIMO, TAMANHO_MAXIMO: TAMANHO_MAXIMO,
               codifica: codifica, decodifica: decodifica, cabe: cabe };
  if (typeof module === 'object' && module.exports) module.exports = link;
  else (raiz.vimbaPagina = raiz.vimbaPagina || {}).link = link;
})(this);
