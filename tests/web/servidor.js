// Static web server for the web tests: serves one folder on 127.0.0.1 at a free port and prints
// "porta N" once it listens. Usage: node servidor.js FOLDER [MODE]. GET and HEAD only; nothing
// outside the folder is served; nothing is cached, so a reload fetches the files again. MODE:
//   (none)     every file as it is, with no Content-Encoding (a plain static server)
//   comprime   every file gzipped on the fly for a browser that accepts gzip, .gz files too (a
//              host that compresses everything)
//   rotula     .gz files as they are but labelled Content-Encoding: gzip with their inner file's
//              type, so the browser inflates them (a host that serves precompressed files so)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const raiz = fs.realpathSync(process.argv[2] || '.');
const MODO = process.argv[3] || '';
if (!['', 'comprime', 'rotula'].includes(MODO)) throw new Error(`servidor.js: unknown mode ${MODO}`);

// Content types the page needs: the browser compiles .wasm as it streams only when so labelled.
const TIPOS = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

const servidor = http.createServer((pedido, resposta) => {
  const fim = (codigo, texto) => {
    resposta.writeHead(codigo, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
    resposta.end(pedido.method === 'HEAD' ? undefined : texto);
  };
  if (pedido.method !== 'GET' && pedido.method !== 'HEAD') return fim(405, 'method not allowed\n');
  let caminho;
  try {
    caminho = decodeURIComponent(new URL(pedido.url, 'http://127.0.0.1').pathname);
  } catch (e) {
    return fim(400, 'bad address\n');
  }
  if (caminho.endsWith('/')) caminho += 'index.html';
  const arquivo = path.resolve(raiz, '.' + caminho);
  if (arquivo !== raiz && !arquivo.startsWith(raiz + path.sep)) return fim(403, 'forbidden\n');
  fs.stat(arquivo, (erro, info) => {
    if (erro || !info.isFile()) return fim(404, 'not found\n');
    const gz = path.extname(arquivo) === '.gz';
    const rotulado = MODO === 'rotula' && gz;
    const comprime = MODO === 'comprime' && /\bgzip\b/.test(pedido.headers['accept-encoding'] || '');
    const cabecalho = {
      'Content-Type': TIPOS[path.extname(rotulado ? arquivo.slice(0, -3) : arquivo)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    };
    if (rotulado || comprime) cabecalho['Content-Encoding'] = 'gzip';
    if (!comprime) cabecalho['Content-Length'] = info.size;
    if (MODO) cabecalho.Vary = 'Accept-Encoding';
    resposta.writeHead(200, cabecalho);
    if (pedido.method === 'HEAD') return resposta.end();
    const corpo = fs.createReadStream(arquivo);
    if (comprime) corpo.pipe(zlib.createGzip()).pipe(resposta);
    else corpo.pipe(resposta);
  });
});

servidor.listen(0, '127.0.0.1', () => {
  process.stdout.write(`porta ${servidor.address().port}\n`);
});
