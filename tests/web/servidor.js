// Static web server for the web tests: serves one folder on 127.0.0.1 at a free port and prints
// "porta N" once it listens. Usage: node servidor.js FOLDER. GET and HEAD only; nothing outside
// the folder is served; nothing is cached, so a reload fetches the files again.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const raiz = fs.realpathSync(process.argv[2] || '.');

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
    resposta.writeHead(200, {
      'Content-Type': TIPOS[path.extname(arquivo)] || 'application/octet-stream',
      'Content-Length': info.size,
      'Cache-Control': 'no-store',
    });
    if (pedido.method === 'HEAD') return resposta.end();
    fs.createReadStream(arquivo).pipe(resposta);
  });
});

servidor.listen(0, '127.0.0.1', () => {
  process.stdout.write(`porta ${servidor.address().port}\n`);
});
