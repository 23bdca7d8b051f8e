// A mutation fuzzer of the page's link decoder (web/pagina/link.js): links made from the golden
// replays and the corpus (tests/web/corpus_link/, one link a file) are cut, spliced, re-lettered
// and re-inflated with their bytes changed, and every one must either decode to a replay (the
// magic first, at most the game's largest file) or be refused with a reason; anything else (an
// error with no reason, a result past the cap, a decode that does not end within its bound) fails.
// The seed and the count are fixed, so a run is the same every time.
//   node tests/web/fuzz_link.js [COUNT]   (VIMBA_FONTE: the source tree, else this file's)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const FONTE = process.env.VIMBA_FONTE || path.join(__dirname, '..', '..');
const link = require(path.join(FONTE, 'web', 'pagina', 'link.js'));
const VEZES = Number(process.argv[2] || process.env.VIMBA_FUZZ_LINK || 5000);
const PRAZO_MS = 10000;  // one decode's bound, far above the largest honest link's
const LETRAS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';

// A small deterministic generator (xorshift32), so every run tries the same links.
let estado = 0x9e3779b9;
function sorteia(n) {
  estado ^= estado << 13; estado >>>= 0;
  estado ^= estado >>> 17;
  estado ^= estado << 5; estado >>>= 0;
  return estado % n;
}

const base64url = (b) => Buffer.from(b).toString('base64url');
const pastaReplays = path.join(FONTE, 'tests', 'replays');
const replays = fs.readdirSync(pastaReplays).filter((n) => n.endsWith('.vimba'))
  .map((n) => fs.readFileSync(path.join(pastaReplays, n)));
const pastaCorpus = path.join(__dirname, 'corpus_link');
const corpus = fs.readdirSync(pastaCorpus).sort().map((n) => fs.readFileSync(path.join(pastaCorpus, n), 'utf8').trim());
for (const r of replays) corpus.push(base64url(zlib.gzipSync(r)));

// One mutation of a link, or of the replay bytes beneath it.
function muda(texto) {
  const r = replays[sorteia(replays.length)];
  switch (sorteia(7)) {
    case 0: return texto.slice(0, sorteia(texto.length + 1));                        // cut
    case 1: {                                                                       // letters changed
      const a = texto.split('');
      for (let k = 1 + sorteia(8); k > 0 && a.length; k--) a[sorteia(a.length)] = LETRAS[sorteia(LETRAS.length)];
      return a.join('');
    }
    case 2: {                                                                       // a foreign letter
      const i = sorteia(texto.length + 1);
      return texto.slice(0, i) + '=+/ %\u00e9'[sorteia(6)] + texto.slice(i);
    }
    case 3: {                                                                       // two links spliced
      const outro = corpus[sorteia(corpus.length)];
      return texto.slice(0, sorteia(texto.length + 1)) + outro.slice(sorteia(outro.length + 1));
    }
    case 4: {                                                                       // the replay's bytes changed
      const b = Buffer.from(r);
      for (let k = 1 + sorteia(16); k > 0; k--) b[sorteia(b.length)] = sorteia(256);
      return base64url(zlib.gzipSync(b));
    }
    case 5: {                                                                       // cut or grown replay
      const b = sorteia(2) ? r.subarray(0, sorteia(r.length + 1)) : Buffer.concat([r, Buffer.alloc(sorteia(1 << 16), sorteia(256))]);
      return base64url(zlib.gzipSync(b));
    }
    default: return base64url(zlib.gzipSync(Buffer.alloc(sorteia(64), sorteia(256))));  // no replay at all
  }
}

// What decoding one link did: 'aceito', 'recusado', or the fault.
async function tenta(texto) {
  let prazo;
  const limite = new Promise((_, falha) => { prazo = setTimeout(() => falha(new Error('no end within the bound')), PRAZO_MS); });
  try {
    const b = await Promise.race([link.decodifica(texto), limite]);
    if (!(b instanceof Uint8Array)) return 'not bytes';
    if (b.length > link.TAMANHO_MAXIMO) return `${b.length} bytes, past the cap`;
    if (!Buffer.from(b.subarray(0, 8)).equals(Buffer.from(link.MAGICA))) return 'accepted without the magic';
    return 'aceito';
  } catch (e) {
    return e && e.motivo ? 'recusado' : `refused without a reason: ${e && e.message}`;
  } finally {
    clearTimeout(prazo);
  }
}

(async () => {
  const contas = { aceito: 0, recusado: 0 };
  for (const c of corpus) {
    const r = await tenta(c);
    if (!(r in contas)) throw new Error(`corpus link ${c.slice(0, 40)}…: ${r}`);
    contas[r]++;
  }
  for (let i = 0; i < VEZES; i++) {
    let texto = corpus[sorteia(corpus.length)];
    for (let k = 1 + sorteia(3); k > 0; k--) texto = muda(texto);
    const r = await tenta(texto);
    if (!(r in contas)) {
      console.error(`FALHA at try ${i}: ${r}\nlink (${texto.length} characters): ${texto.slice(0, 200)}`);
      process.exit(1);
    }
    contas[r]++;
  }
  console.log(`${corpus.length} corpus links and ${VEZES} mutated ones: ${contas.aceito} accepted, ${contas.recusado} refused`);
})().catch((e) => { console.error(e); process.exit(1); });
