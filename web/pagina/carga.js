// The downloads, started as the page loads: the program (compiled while the start screen waits),
// vimba.dat, the game's vimba.js, and last the music's instruments (patches.dat).
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};

  // Fetches one of the game's files from beside the page; null when it cannot be had (the game
  // then says so itself).
  function busca(nome) {
    return fetch(nome).then(function (r) {
      return r.ok ? r.arrayBuffer().then(function (b) { return new Uint8Array(b); }) : null;
    }).catch(function () { return null; });
  }

  // The program and vimba.dat come precompressed (NAME.gz, gzip -9), so any host, a plain one
  // too, sends them small; the browser's DecompressionStream inflates them as they arrive. A host
  // that labels them Content-Encoding: gzip has the browser inflate them already: only a body
  // that still begins with gzip's mark (1f 8b) is inflated here, so nothing is inflated twice.
  // A damaged file (cut short, or any byte changed: gzip's CRC-32 and length close the stream)
  // makes the stream fail, never yield part of the file.
  function inflado(nome) {
    return fetch(nome + '.gz').then(function (r) {
      if (!r.ok) throw new Error(nome + '.gz: ' + r.status);
      var leitor = r.body.getReader();
      var inicio = [], lidos = 0, fim = false;
      // Reads until the first two bytes are in (or the body ends).
      var olha = function () {
        if (lidos >= 2 || fim) return Promise.resolve();
        return leitor.read().then(function (p) {
          if (p.done) fim = true;
          else { inicio.push(p.value); lidos += p.value.length; }
          return olha();
        });
      };
      return olha().then(function () {
        var primeiro = new Uint8Array(lidos), k = 0;
        inicio.forEach(function (c) { primeiro.set(c, k); k += c.length; });
        var corpo = new ReadableStream({
          start: function (c) {
            if (lidos) c.enqueue(primeiro);
            if (fim) c.close();
          },
          pull: function (c) {
            return leitor.read().then(function (p) {
              if (p.done) c.close(); else c.enqueue(p.value);
            });
          },
          cancel: function (motivo) { return leitor.cancel(motivo); }
        });
        var gzip = lidos >= 2 && primeiro[0] === 0x1f && primeiro[1] === 0x8b;
        return gzip ? corpo.pipeThrough(new DecompressionStream('gzip')) : corpo;
      });
    });
  }

  // A page the offline copy answers (a service worker of this build in charge) has the files'
  // contents under their own names (vimba.wasm), checked by the worker: read as they are, and the
  // program compiled from its own response, whose compiled code the browser can keep for the
  // next visit. Else, or when that fails (a worker without them), from the .gz files.
  var copia = !!(navigator.serviceWorker && navigator.serviceWorker.controller);

  // The program compiled while the start screen waits, once for every run, from the inflated
  // stream as it arrives; the error instead when it cannot be had.
  function compila() {
    var direto = copia && typeof WebAssembly.compileStreaming === 'function'
      ? WebAssembly.compileStreaming(fetch('vimba.wasm')) : Promise.reject(null);
    return direto.catch(function () {
      return inflado('vimba.wasm').then(function (fluxo) {
        var resposta = new Response(fluxo, { headers: { 'Content-Type': 'application/wasm' } });
        if (typeof WebAssembly.compileStreaming === 'function') return WebAssembly.compileStreaming(resposta);
        return resposta.arrayBuffer().then(function (b) { return WebAssembly.compile(b); });
      });
    }).catch(function (e) {
      var texto = String(e && e.message || e);
      return new Error(texto.indexOf('vimba.wasm.gz') === 0 ? texto : 'vimba.wasm.gz: ' + texto);
    });
  }
  var programa = typeof WebAssembly === 'object' ? compila()
    : Promise.resolve(new Error('WebAssembly'));

  // The game starts once vimba.dat is in, whole (null when it cannot be had, damaged included:
  // the game then says so itself); the music's instruments come when they come (musica.js).
  var dados = (copia ? busca('vimba.dat') : Promise.resolve(null)).then(function (b) {
    return b || inflado('vimba.dat').then(function (fluxo) {
      return new Response(fluxo).arrayBuffer();
    }).then(function (b) { return new Uint8Array(b); });
  }).catch(function () { return null; });

  // The game's vimba.js (the program's own script), run as soon as it is in: the start screen
  // takes its tap meanwhile, and the run waits for it as for the program. Settled either way: a
  // script that could not be had leaves no VimbaJogo, which the run then reports.
  var roteiro = new Promise(function (ok) {
    var elemento = document.createElement('script');
    elemento.src = 'vimba.js';
    elemento.onload = elemento.onerror = function () { ok(); };
    document.body.appendChild(elemento);
  });

  // patches.dat, fetched once the program and vimba.dat are in, so it does not share a slow
  // network with them. Kept as a Blob, read a piece at a time as it is handed over: taken in
  // whole, its 2 MB held a slow phone's page up a quarter of a second, just when the start's tap
  // came. Undefined until it has arrived or failed (then null).
  var patches;
  var patchesChegam = Promise.all([dados, programa]).then(function () {
    return fetch('patches.dat').then(function (r) { return r.ok ? r.blob() : null; });
  }).catch(function () { return null; }).then(function (b) {
    patches = b;
    if (P.musica) P.musica.chegou();
  });

  P.carga = {
    programa: programa,
    dados: dados,
    roteiro: roteiro,
    patchesChegam: patchesChegam,
    patches: function () { return patches; }
  };
})();
