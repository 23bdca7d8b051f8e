// The offline copy: a service worker that keeps every file of one build in a cache named after
// the build's content, and answers the page from it. tools/web.sh fills in the build's name and
// its files with their SHA-256; a new build is a new worker, which takes its own files whole (each
// checked against its digest, fetched again past the browser's HTTP cache when it does not match)
// and takes over once no page of the old build is open. The record (IndexedDB) is not touched.
'use strict';
var VERSAO = '@VERSAO@';                  // the build's name: a digest of all its files
var ARQUIVOS = @ARQUIVOS@;                // { file name: its SHA-256 in hex }
var INFLADOS = @INFLADOS@;                // { gzipped file's name: its content's SHA-256 in hex }
var CACHE = 'space-vimba-' + VERSAO;
var PREFIXO = 'space-vimba-';

// The hex SHA-256 of a response's body.
function digere(resposta) {
  return resposta.clone().arrayBuffer().then(function (b) {
    return crypto.subtle.digest('SHA-256', b);
  }).then(function (d) {
    return Array.prototype.map.call(new Uint8Array(d), function (x) { return (x < 16 ? '0' : '') + x.toString(16); }).join('');
  });
}

// One file of this build: from the HTTP cache when it still holds these bytes, else from the
// server; refused (the install fails, to be tried again on the next visit) when neither has them.
// A gzipped file may come as it is or inflated by the browser (a host that labels it
// Content-Encoding: gzip): either is this build's, kept as it came; the page reads both.
function baixa(nome) {
  var tenta = function (modo) {
    return fetch(new Request(nome, { cache: modo })).then(function (r) {
      if (!r.ok) throw new Error(nome + ': ' + r.status);
      return digere(r).then(function (d) { return d === ARQUIVOS[nome] || d === INFLADOS[nome] ? r : null; });
    });
  };
  return tenta('default').then(function (r) { return r || tenta('reload'); }).then(function (r) {
    if (!r) throw new Error(nome + ': not the bytes of build ' + VERSAO);
    return r;
  });
}

// A gzipped file's content, inflated here (unless the browser already did) and checked against
// its digest: kept under the file's own name (vimba.wasm for vimba.wasm.gz), so that a page this
// worker answers reads it as it is, and the browser can keep the program's compiled code.
function inflada(nome, resposta) {
  return resposta.arrayBuffer().then(function (b) {
    var u = new Uint8Array(b);
    if (u.length < 2 || u[0] !== 0x1f || u[1] !== 0x8b) return b;
    return new Response(new Blob([b]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
  }).then(function (b) {
    return digere(new Response(b)).then(function (d) {
      if (d !== INFLADOS[nome]) throw new Error(nome + ': its content is not build ' + VERSAO + "'s");
      var tipo = /\.wasm\.gz$/.test(nome) ? 'application/wasm' : 'application/octet-stream';
      return new Response(b, { headers: { 'Content-Type': tipo } });
    });
  });
}

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(Object.keys(ARQUIVOS).map(function (nome) {
      return baixa(nome).then(function (r) {
        if (!INFLADOS[nome]) return cache.put(nome, r);
        return Promise.all([cache.put(nome, r.clone()), inflada(nome, r).then(function (ri) {
          return cache.put(nome.slice(0, -3), ri);
        })]);
      });
    }));
  }).catch(function (erro) {
    return caches.delete(CACHE).then(function () { throw erro; });
  }));
});

// The older builds' caches go once this one is in charge.
self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (nomes) {
    return Promise.all(nomes.filter(function (n) { return n.indexOf(PREFIXO) === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page's files (and the gzipped ones' contents) from this build's cache; anything else from
// the network.
self.addEventListener('fetch', function (e) {
  var pedido = e.request;
  if (pedido.method !== 'GET') return;
  var url = new URL(pedido.url);
  if (url.origin !== self.location.origin) return;
  var base = new URL('./', self.registration.scope).pathname;
  if (url.pathname.indexOf(base) !== 0) return;
  var nome = url.pathname.slice(base.length) || 'index.html';
  var tem = function (o, k) { return Object.prototype.hasOwnProperty.call(o, k); };
  if (!tem(ARQUIVOS, nome) && !tem(INFLADOS, nome + '.gz')) return;
  e.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(nome);
  }).then(function (r) { return r || fetch(pedido); }));
});
