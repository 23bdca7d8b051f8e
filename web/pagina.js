// The page around the game: start screen, scaling, full screen, touch steering, the game's data
// and record in the browser's file system, the page away (sound, record, screen kept awake), the
// offline copy, the end of each run with the game's own message, and runs watched again: the
// record's, and one carried by a link, which the end of a run offers to share.
'use strict';
(function () {
  var LARGURA = 640, ALTURA = 480;   // the game's screen, pixels
  var MARGEM_BARRA = 48;             // height kept for the line of keys under the canvas, pixels
  var PARTE_DESLIZE = 0.06;          // a swipe turns once it has gone this share of the canvas's width
  var TOQUE_MS = 350;                // a touch shorter than this that never turned is a tap, ms
  var SEGURA_TECLA_MS = 180;         // a touch's key is held this long: the game looks once a frame
                                     // (about 61 ms, more on a busy phone), P again only after 200, ms
  var SEGURA_ESC_MS = 10000;         // the end control holds Esc at most this long, ms
  var REPETE_MS = 33;                // a held key's repeats, as browsers send them, ms
  var PASTA_JOGO = '/jogo';          // working folder: IndexedDB storage, vimba.dat, vimba.hi
  var PASTA_DADOS = '/dados';        // the executable's folder for the library: patches.dat

  var frase = window.vimbaTexto;     // the page's texts in its language (textos.js)
  var corpo = document.body;
  var palco = document.getElementById('palco');
  var tela = document.getElementById('tela');
  var inicio = document.getElementById('inicio');
  var fim = document.getElementById('fim');
  var mensagem = document.getElementById('mensagem');
  var deNovo = document.getElementById('de-novo');
  var telaCheia = document.getElementById('tela-cheia');
  var avisoRecorde = document.getElementById('aviso-recorde');
  var sair = document.getElementById('sair');
  var avisoLink = document.getElementById('aviso-link');
  var verRecorde = [document.getElementById('ver-recorde'), document.getElementById('ver-recorde-fim')];
  var partilhar = document.getElementById('partilhar');
  var partilhaAviso = document.getElementById('partilha-aviso');
  var campoLink = document.getElementById('link');

  var audio = null;        // the audio context, made as the page loads, woken by the first click or key
  var jogo = null;         // the running game's module
  var guardaRecorde = true;
  var pausado = false;     // the game's pause as the page saw it asked for (P, arrows, the page away)
  var fora = false;        // the page is hidden or unfocused
  var vigilia = null;      // the screen wake lock while a run is played
  var doLink = null;       // the run a link carries, watched by the next start (its file's bytes)
  var linkDaPartida = null;   // the link of the run just ended, played or watched (null: none)
  var tamanhoDaPartida = 0;   // the length that run reached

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
  // the game then says so itself); the music's instruments come when they come (entregaPatches).
  var dadosJogo = (copia ? busca('vimba.dat') : Promise.resolve(null)).then(function (b) {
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
  var patches;             // patches.dat once arrived, as a Blob (null when it cannot be had)
  // Fetched once the program and vimba.dat are in, so it does not share a slow network with them.
  // Kept as a Blob, read a piece at a time as it is handed over: taken in whole, its 2 MB held a
  // slow phone's page up a quarter of a second, just when the start's tap came.
  var patchesChegam = Promise.all([dadosJogo, programa]).then(function () {
    return fetch('patches.dat').then(function (r) { return r.ok ? r.blob() : null; });
  }).catch(function () { return null; }).then(function (b) {
    patches = b;
    if (b && jogo && jogo.vimbaComecou) entregaPatches(jogo);
  });
  var PEDACO = 262144;     // bytes of patches.dat read and put in place per turn of the browser

  // A patch set with no instruments (one empty default.cfg in an unpacked data file): with it in
  // place the library's synthesizer starts and plays the music silently until the real one arrives.
  function patchesVazios() {
    var partes = ['slh.', 'ALL.', 1, 'prop', 'NAME', 11, 'default_cfg', 'DATA', 2, 2, '#\n'];
    var bytes = [];
    partes.forEach(function (p) {
      if (typeof p === 'number') bytes.push(p >>> 24, (p >>> 16) & 255, (p >>> 8) & 255, p & 255);
      else for (var i = 0; i < p.length; i++) bytes.push(p.charCodeAt(i));
    });
    return new Uint8Array(bytes);
  }

  // Hands the real instruments to a running game, which starts with the stand-in on every visit:
  // loaded at its start they would hold the first frame up (a fifth of a second on a slow phone),
  // and all at once later they would stop the snake. Once the music plays, the real file is
  // written beside the stand-in a piece per turn of the browser, then put in its place, and its
  // instruments loaded one per turn, each within one of the game's waits; the music then starts
  // again from its beginning. A run that ends meanwhile stops it.
  function entregaPatches(Module) {
    if (!patches || !Module.vimbaSemPatches || Module.vimbaEntregando) return;
    Module.vimbaEntregando = true;
    var FS = Module.FS, novo = PASTA_DADOS + '/patches.novo', arquivo = null, escritos = 0, n = 0;
    var passo = function () {
      if (jogo !== Module) return;
      try {
        if (arquivo === null) {
          n = Module.__web_patches_chegaram();
          if (n === 0) return void setTimeout(passo, 100);   // no music playing yet
          arquivo = FS.open(novo, 'w');
        }
        if (Module.vimbaSemPatches && escritos < patches.size) {
          patches.slice(escritos, escritos + PEDACO).arrayBuffer().then(function (b) {
            if (jogo !== Module) return;
            FS.write(arquivo, new Uint8Array(b), 0, b.byteLength);
            escritos += b.byteLength;
            setTimeout(passo, 0);
          }).catch(function () { /* unreadable: the music stays silent */ });
          return;
        }
        if (Module.vimbaSemPatches) {
          FS.close(arquivo);
          FS.rename(novo, PASTA_DADOS + '/patches.dat');
          Module.vimbaSemPatches = false;
          if (n > 0) setTimeout(passo, 0);   // the instruments from the next turn on (n < 0: no music)
          return;
        }
        if (Module.__web_instrumento() > 0) setTimeout(passo, 0);
      } catch (e) { /* a run that has ended */ }
    };
    setTimeout(passo, 0);
  }

  // Scales the canvas, 4:3 kept, inside the window less the safe areas (notches): by the largest
  // whole number that fits (less than 1 only when the window is smaller than the game), or on a
  // touch screen as large as fits.
  function escala() {
    var cheia = document.fullscreenElement || document.webkitFullscreenElement;
    var estilo = window.getComputedStyle(corpo);
    var w = window.innerWidth - parseFloat(estilo.paddingLeft) - parseFloat(estilo.paddingRight);
    var h = window.innerHeight - parseFloat(estilo.paddingTop) - parseFloat(estilo.paddingBottom);
    if (!cheia) {
      w -= 16;
      h -= MARGEM_BARRA;
    }
    var k = Math.min(w / LARGURA, h / ALTURA);
    if (k >= 1 && !corpo.dataset.toque) k = Math.floor(k);
    tela.style.width = Math.round(LARGURA * k) + 'px';
    tela.style.height = Math.round(ALTURA * k) + 'px';
  }
  window.addEventListener('resize', escala);
  document.addEventListener('fullscreenchange', escala);
  document.addEventListener('webkitfullscreenchange', escala);
  escala();

  telaCheia.addEventListener('click', function () {
    var pedir = palco.requestFullscreen || palco.webkitRequestFullscreen;
    if (pedir) {
      var p = pedir.call(palco);
      if (p && p.catch) p.catch(function () {});
    }
    tela.focus();
  });

  // Makes the audio context, unless made already.
  function fazAudio() {
    var Contexto = window.AudioContext || window.webkitAudioContext;
    if (!audio && Contexto) {
      try { audio = new Contexto(); } catch (e) { audio = null; }
    }
  }
  // Made as the page loads, while the downloads run: a browser's first audio context opens its
  // sound output, a quarter of a second here, which at the start's tap would delay the game. Made
  // before any click or key, it waits suspended.
  fazAudio();

  // Wakes the audio context (making it, if that failed before): browsers allow sound only after a
  // click or key.
  function acordaAudio() {
    fazAudio();
    if (audio && audio.state === 'suspended') audio.resume().catch(function () {});
  }

  // Copies the working folder from (populate true) or to IndexedDB; callback(error).
  function sincroniza(Module, populate, callback) {
    try {
      Module.IDBFS.syncfs(Module.FS.lookupPath(PASTA_JOGO).node.mount, populate, callback);
    } catch (e) {
      callback(e);
    }
  }

  // While the program is made ready: the folders, and the stand-in for the music's instruments
  // (unless patches.dat is known to be missing). The folder is IndexedDB's kind without its own
  // sync, so the game's fsync stays a plain in-memory call and the page alone decides when to
  // read and store (and stores the record only, not vimba.dat).
  function preparaArquivos(Module) {
    var FS = Module.FS;
    FS.mkdir(PASTA_DADOS);
    if (patches !== null) {
      FS.writeFile(PASTA_DADOS + '/patches.dat', patchesVazios());
      Module.vimbaSemPatches = true;
    }
    FS.mkdir(PASTA_JOGO);
    var semSync = Object.assign({}, Module.IDBFS);
    delete semSync.syncfs;
    FS.mount(semSync, {}, PASTA_JOGO);
    FS.chdir(PASTA_JOGO);
  }

  // As the run starts: the record's folder from IndexedDB (private windows may refuse it: the
  // game then plays without keeping the record), then the data file and the run to watch beside
  // it; then pronto(). Read only now, so that a run never starts from a record older than the one
  // another page of the game has stored meanwhile.
  function abrePasta(Module, dados, pronto) {
    var FS = Module.FS;
    if (patches === null && Module.vimbaSemPatches) {
      FS.unlink(PASTA_DADOS + '/patches.dat');   // none will come: the game plays without music
      Module.vimbaSemPatches = false;
    }
    sincroniza(Module, true, function (erro) {
      if (erro) recusado();
      Module.vimbaPastaPronta = true;
      try { FS.unlink(PASTA_JOGO + '/vimba.dat'); } catch (e) {}
      if (dados) FS.writeFile(PASTA_JOGO + '/vimba.dat', dados);
      var ver = Module.vimbaAssiste;
      if (ver && ver.bytes) FS.writeFile(PASTA_JOGO + '/' + ver.nome, ver.bytes);
      pronto();
    });
  }

  // Stores the working folder's record in IndexedDB: vimba.dat is kept out of the store (taken
  // away while the store takes its list of files, which it does at once, and put back when the
  // run goes on); callback(error).
  function guardaPasta(Module, dados, callback) {
    try { Module.FS.unlink(PASTA_JOGO + '/vimba.dat'); } catch (e) {}
    sincroniza(Module, false, callback);
    if (dados && jogo === Module) {
      try { Module.FS.writeFile(PASTA_JOGO + '/vimba.dat', dados); } catch (e) {}
    }
  }

  function recusado() {
    guardaRecorde = false;
    avisoRecorde.hidden = false;
  }

  // Stops what the run left behind (after a crash the drivers could not do it themselves).
  function desliga(Module) {
    if (Module.vimbaRelogio) clearInterval(Module.vimbaRelogio);
    if (Module.vimbaNo) { Module.vimbaNo.onaudioprocess = null; Module.vimbaNo.disconnect(); }
    if (Module.vimbaTeclas) {
      window.removeEventListener('keydown', Module.vimbaTeclas, true);
      window.removeEventListener('keyup', Module.vimbaTeclas, true);
      window.removeEventListener('blur', Module.vimbaSoltaTeclas);
    }
    Module.vimbaRelogio = Module.vimbaNo = Module.vimbaTeclas = null;
  }

  // The run has ended: the record goes to storage first, then the message is shown, so closing
  // the tab right after it loses nothing.
  function termina(Module, texto) {
    if (jogo !== Module) return;
    jogo = null;
    desliga(Module);
    solta(null);
    larga();
    var ver = Module.vimbaAssiste;
    // The run just shown, for the share control: the one watched, or the replay the game kept.
    var bytes = null;
    if (Module.vimbaStatus === 0) {
      try {
        bytes = ver && ver.bytes ? ver.bytes : Module.FS.readFile(PASTA_JOGO + '/' + (ver ? ver.nome : 'ultima.vimba'));
      } catch (e) { bytes = null; }
    }
    var mostra = function () {
      preparaProximo();   // the next run's program, while the end screen waits
      mensagem.textContent = texto;
      preenche(deNovo, ver ? 'jogar' : 'de_novo');
      mostraRecorde();
      var pronto = function (link) {
        linkDaPartida = link;
        tamanhoDaPartida = (/\d+/.exec(texto) || [0])[0];   // every end message gives the length first
        partilhar.hidden = !link;
        fim.hidden = false;
        corpo.dataset.estado = 'fim';
        deNovo.focus();
      };
      if (!bytes) return pronto(null);
      linkDe(bytes).then(pronto, function () { pronto(null); });
    };
    // A link's run is watched once: the next start plays, and the address loses its run.
    if (ver && ver === doLink) {
      doLink = null;
      mostraInicio();
      try { history.replaceState(null, '', location.pathname + location.search); } catch (e) {}
    }
    // Nothing to store when the program never reached its files (it could not start), nor after
    // watching a run, which changes nothing.
    if (ver || !guardaRecorde || !Module.vimbaPastaPronta) return mostra();
    guardaPasta(Module, null, function (erro) {
      if (erro) recusado();
      mostra();
    });
  }

  // A new instance of the program for one run, with the page's canvas, audio and files, made
  // ready up to its main (runtime up, folders made) while the start or end screen waits: the tap
  // then has only the record to read before the game starts. Gives the module, or the reason it
  // cannot be had, as text.
  function fazJogo() {
    return Promise.all([dadosJogo, programa, roteiro]).then(function (prontos) {
      var dados = prontos[0], compilado = prontos[1];
      if (compilado instanceof Error) return frase('erro_comecar') + compilado.message;
      if (typeof window.VimbaJogo !== 'function') return frase('erro_comecar') + frase('sem_programa');
      return new Promise(function (feito) {
        var Module = {
          canvas: tela,
          vimbaDados: dados,
          vimbaTexto: null,   // the game's end message
          vimbaErros: [],     // the program's error output
          vimbaMensagem: function (t) { Module.vimbaTexto = t; },
          print: function (t) { console.log(t); },
          printErr: function (t) { Module.vimbaErros.push(t); console.warn(t); },
          noInitialRun: true,
          preRun: [preparaArquivos],
          onRuntimeInitialized: function () { feito(Module); },
          // The page hidden or unfocused (1) or back (0), after the game has asked for its pause
          // and stored its record: the record to IndexedDB, the sound and the wake lock follow.
          vimbaFora: function (saiu) {
            fora = !!saiu;
            if (fora) {
              pausado = true;
              larga();
              if (audio && audio.state === 'running') audio.suspend().catch(function () {});
              if (guardaRecorde && Module.vimbaPastaPronta && !Module.vimbaAssiste) {
                guardaPasta(Module, dados, function (erro) { if (erro) recusado(); });
              }
            } else {
              if (audio && audio.state === 'suspended') audio.resume().catch(function () {});
              vela();
            }
          },
          onExit: function (status) {
            Module.vimbaStatus = status;
            setTimeout(function () {
              termina(Module, Module.vimbaTexto !== null ? Module.vimbaTexto : Module.vimbaErros.join('\n'));
            }, 0);
          },
          // Before its run (while made ready) it is only marked: that run then ends with the reason.
          onAbort: function (motivo) {
            Module.vimbaFalha = frase('erro_parou') + motivo;
            feito(Module);
            setTimeout(function () {
              termina(Module, Module.vimbaTexto !== null ? Module.vimbaTexto : Module.vimbaFalha);
            }, 0);
          }
        };
        Module.instantiateWasm = function (importacoes, recebe) {
          WebAssembly.instantiate(compilado, importacoes).then(function (instancia) {
            recebe(instancia, compilado);
          }, function (e) {
            feito(frase('erro_comecar') + e.message);
          });
          return {};
        };
        try {
          window.VimbaJogo(Module);
        } catch (e) {
          feito(frase('erro_comecar') + e.message);
        }
      });
    });
  }

  // The next run's program, made while the start or end screen waits (null: none yet).
  var proximo = null;
  function preparaProximo() {
    if (!proximo) proximo = fazJogo();
  }
  preparaProximo();   // the first run's, while the start screen waits

  // One run of the game: the instance made ready for it, started with the page's language and
  // audio once the record is read. With ver ({ nome, bytes }), a kept run watched instead (the
  // game's --assiste): the file is put beside the record (bytes null: it is there already, the
  // record's run) and nothing is stored afterwards.
  function joga(ver) {
    inicio.hidden = true;
    fim.hidden = true;
    mensagem.textContent = '';
    partilhaAviso.textContent = '';
    campoLink.hidden = true;
    avisoLink.hidden = true;
    linkDaPartida = null;
    corpo.dataset.estado = 'jogando';
    pausado = false;
    tela.focus();
    preparaProximo();
    var pronto = proximo;
    proximo = null;
    pronto.then(function (Module) {
      // Without a program the run ends before it begins, with the reason.
      if (typeof Module === 'string' || Module.vimbaFalha) {
        var semPrograma = {};
        jogo = semPrograma;
        termina(semPrograma, typeof Module === 'string' ? Module : Module.vimbaFalha);
        return;
      }
      Module.vimbaAudio = audio;
      Module.vimbaIdioma = window.vimbaIdioma;   // the page's language is the game's
      Module.vimbaAssiste = ver || null;
      jogo = Module;
      abrePasta(Module, Module.vimbaDados, function () {
        if (jogo !== Module) return;
        Module.vimbaComecou = true;
        entregaPatches(Module);
        vela();
        try {
          Module.callMain(ver ? ['--assiste', ver.nome] : []);
        } catch (e) {
          if (!Module.vimbaFalha) termina(Module, frase('erro_comecar') + e.message);   // else onAbort's
        }
      });
    });
  }

  // The start screen's tap or key: the link's run when the address carries one, else a run.
  function comeca(e) {
    if (corpo.dataset.estado !== 'inicio') return;
    if (e) e.preventDefault();
    acordaAudio();
    joga(doLink);
  }
  inicio.addEventListener('click', comeca);
  window.addEventListener('keydown', function (e) {
    // A key on one of the start screen's buttons is that button's.
    if (e.target && e.target.tagName === 'BUTTON') return;
    if (corpo.dataset.estado === 'inicio' && !e.ctrlKey && !e.altKey && !e.metaKey) comeca(e);
  });
  // Playing again: a new instance of the program, as a new process on the desktop.
  deNovo.addEventListener('click', function () {
    acordaAudio();
    joga(null);
  });
  tela.addEventListener('mousedown', acordaAudio);

  // ---- Runs watched again and shared: the record's run, a run a link carries ----

  var MARCA_LINK = '#r=';   // the address's part after # that carries a run (never sent to a server)
  var MAGICA = [0x53, 0x56, 0x49, 0x4d, 0x42, 0x41, 0x52, 0x1a];   // a replay's first bytes: SVIMBAR^Z
  var LINK_MAXIMO = 65536;  // a longer link is not one the page made (a run of hours is some 10 kB)

  // Puts a text of the page (textos.js) into an element, keys included.
  function preenche(elemento, chave) {
    elemento.setAttribute('data-texto', chave);
    window.vimbaPreenche(elemento, frase(chave));
  }

  // Bytes through a compression stream of the browser ('gzip' one way or the other).
  function passa(bytes, fluxo) {
    return new Response(new Blob([bytes]).stream().pipeThrough(fluxo)).arrayBuffer().then(function (b) {
      return new Uint8Array(b);
    });
  }

  // The link of a run: this page's address, with the replay gzipped and in URL-safe base64 after
  // MARCA_LINK. Rejected where the browser cannot compress.
  function linkDe(bytes) {
    if (typeof CompressionStream !== 'function') return Promise.reject(new Error('CompressionStream'));
    return passa(bytes, new CompressionStream('gzip')).then(function (z) {
      var s = '';
      for (var i = 0; i < z.length; i++) s += String.fromCharCode(z[i]);
      var codigo = btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
      return location.href.replace(/#.*$/, '') + MARCA_LINK + codigo;
    });
  }

  // The replay an address's part after # carries: null when it carries none; rejected when it is
  // damaged, cut short or not a replay (gzip's CRC-32 and length catch the first two, the magic
  // the last; the game itself refuses another format version or another vimba.dat).
  function runDoLink(marca) {
    if (marca.indexOf(MARCA_LINK) !== 0) return Promise.resolve(null);
    var codigo = marca.slice(MARCA_LINK.length);
    if (!codigo || codigo.length > LINK_MAXIMO || /[^A-Za-z0-9_-]/.test(codigo) || codigo.length % 4 === 1) {
      return Promise.reject(new Error('link'));
    }
    var s;
    try {
      s = atob(codigo.replace(/-/g, '+').replace(/_/g, '/'));
    } catch (e) {
      return Promise.reject(e);
    }
    var z = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) z[i] = s.charCodeAt(i);
    if (typeof DecompressionStream !== 'function') return Promise.reject(new Error('DecompressionStream'));
    return passa(z, new DecompressionStream('gzip')).then(function (b) {
      for (var k = 0; k < MAGICA.length; k++) if (b[k] !== MAGICA[k]) throw new Error('magic');
      return b;
    });
  }

  // The start screen's words: watching the link's run, or playing.
  function mostraInicio() {
    var tecla = inicio.querySelector('.teclas'), toque = inicio.querySelector('.toque');
    preenche(tecla, doLink ? 'assistir_teclas' : 'jogar_teclas');
    preenche(toque, doLink ? 'assistir_toque' : 'jogar_toque');
  }

  // A file of the record's folder as the browser stores it (IndexedDB, the game's folder's
  // database); null when there is none or the browser keeps nothing. Never creates the database.
  function guardada(nome) {
    return new Promise(function (ok) {
      var pedido;
      try { pedido = indexedDB.open(PASTA_JOGO); } catch (e) { return ok(null); }
      pedido.onupgradeneeded = function () { pedido.transaction.abort(); };
      pedido.onerror = function () { ok(null); };
      pedido.onblocked = function () { ok(null); };
      pedido.onsuccess = function () {
        var banco = pedido.result;
        try {
          var leitura = banco.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').get(PASTA_JOGO + '/' + nome);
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

  // Shows the controls that watch the record's run where the browser keeps one.
  function mostraRecorde() {
    guardada('recorde.vimba').then(function (b) {
      verRecorde.forEach(function (botao) { botao.hidden = !b; });
    });
  }

  verRecorde.forEach(function (botao) {
    botao.addEventListener('click', function (e) {
      e.stopPropagation();   // not the start screen's own click
      if (corpo.dataset.estado === 'jogando') return;
      acordaAudio();
      joga({ nome: 'recorde.vimba', bytes: null });
    });
  });

  // The share control: on a touch screen the system's share sheet, elsewhere the clipboard; the
  // link shown beneath either way, ready to be copied by hand where neither can be had. Called
  // at once from the click, which both need.
  partilhar.addEventListener('click', function () {
    var link = linkDaPartida;
    if (!link) return;
    campoLink.value = link;
    campoLink.hidden = false;
    var copiaAMao = function () {
      partilhaAviso.textContent = frase('copie');
      campoLink.focus();
      campoLink.select();
    };
    if (corpo.dataset.toque && navigator.share) {
      var texto = frase('partilha_texto').replace('%d', tamanhoDaPartida);
      navigator.share({ title: 'Space Vimba', text: texto, url: link }).then(function () {
        partilhaAviso.textContent = frase('partilhado');
      }, function (e) {
        if (!e || e.name !== 'AbortError') copiaAMao();
      });
    } else if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(link).then(function () {
        partilhaAviso.textContent = frase('copiado');
      }, copiaAMao);
    } else {
      copiaAMao();
    }
  });

  // At load: the run the address carries, or the reason it cannot be watched; and the record's.
  runDoLink(location.hash).then(function (b) {
    if (!b) return;
    doLink = { nome: 'link.vimba', bytes: b };
    mostraInicio();
  }, function () {
    avisoLink.textContent = frase('link_ruim');
    avisoLink.hidden = false;
  });
  mostraRecorde();
  // A link pasted into the address of this open page: the page starts again with its run.
  window.addEventListener('hashchange', function () {
    if (location.hash.indexOf(MARCA_LINK) === 0 && corpo.dataset.estado !== 'jogando') location.reload();
  });

  // ---- Keys as the page hands them to the game, and the pause it follows ----

  var soltar = {};   // the pending release of each key the page holds down, by code

  // Sends a key to the game exactly as a typed one arrives (the keyboard driver listens on the
  // window), held for ms milliseconds, or until solta(code) when ms is 0.
  function tecla(codigo, nome, ms) {
    if (soltar[codigo]) clearTimeout(soltar[codigo].tempo);
    window.dispatchEvent(new KeyboardEvent('keydown', { code: codigo, key: nome, bubbles: true, cancelable: true }));
    soltar[codigo] = { nome: nome, tempo: ms ? setTimeout(function () { solta(codigo); }, ms) : null };
  }

  // Lets go of one key the page holds, or of all of them (null).
  function solta(codigo) {
    Object.keys(soltar).forEach(function (c) {
      if (codigo !== null && c !== codigo) return;
      clearTimeout(soltar[c].tempo);
      var nome = soltar[c].nome;
      delete soltar[c];
      window.dispatchEvent(new KeyboardEvent('keyup', { code: c, key: nome, bubbles: true, cancelable: true }));
    });
  }

  // The pause as the keys ask for it: P toggles, an arrow resumes. What keeps the screen awake.
  window.addEventListener('keydown', function (e) {
    if (corpo.dataset.estado !== 'jogando' || e.repeat) return;
    if (e.code === 'KeyP') pausado = !pausado;
    else if (/^Arrow/.test(e.code)) pausado = false;
    else return;
    if (pausado) larga(); else vela();
  }, true);

  // ---- The screen kept awake while a run is played ----

  // Asks for the wake lock when a run is on, not paused and the page is in view.
  function vela() {
    if (vigilia || fora || pausado || corpo.dataset.estado !== 'jogando' || document.hidden) return;
    if (!navigator.wakeLock || typeof navigator.wakeLock.request !== 'function') return;
    vigilia = 'pedida';
    navigator.wakeLock.request('screen').then(function (v) {
      if (vigilia !== 'pedida') { v.release().catch(function () {}); return; }
      vigilia = v;
      v.addEventListener('release', function () { if (vigilia === v) vigilia = null; });
    }, function () { vigilia = null; });
  }

  // Lets the screen sleep again.
  function larga() {
    if (vigilia && vigilia !== 'pedida') vigilia.release().catch(function () {});
    vigilia = null;
  }

  // ---- Touch: a swipe steers, a tap pauses ----

  var dedo = null;   // the touch being followed: its id, start, origin of the next turn, last turn

  // Which arrow a move of (dx, dy) pixels asks for, by its main axis (the key's code and name
  // are the same for arrows).
  function seta(dx, dy) {
    if (Math.abs(dx) >= Math.abs(dy)) return dx > 0 ? 'ArrowRight' : 'ArrowLeft';
    return dy > 0 ? 'ArrowDown' : 'ArrowUp';
  }

  palco.addEventListener('pointerdown', function (e) {
    // A new first finger: any touch before it has ended, whether or not its end was seen.
    // A mouse dragged with its button down steers as a finger does (some automation drivers
    // deliver touches so); only a finger's or a pen's tap pauses, so a click never does.
    var rato = e.pointerType === 'mouse';
    if ((rato && e.button !== 0) || !e.isPrimary || corpo.dataset.estado !== 'jogando') return;
    if (!rato) {
      e.preventDefault();   // a mouse keeps its click's focus
      if (!corpo.dataset.toque) mostraToque();
    }
    try { palco.setPointerCapture(e.pointerId); } catch (erro) {}
    dedo = { id: e.pointerId, x0: e.clientX, y0: e.clientY, x: e.clientX, y: e.clientY, t: e.timeStamp,
             virou: false, ultima: null, rato: rato };
  });
  palco.addEventListener('pointermove', function (e) {
    if (!dedo || e.pointerId !== dedo.id) return;
    e.preventDefault();
    var limiar = PARTE_DESLIZE * tela.getBoundingClientRect().width;
    var dx = e.clientX - dedo.x, dy = e.clientY - dedo.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < limiar) return;
    var s = seta(dx, dy);
    // Going on the same way only moves the origin along; a bend turns from there.
    if (s !== dedo.ultima) tecla(s, s, SEGURA_TECLA_MS);
    dedo.ultima = s;
    dedo.virou = true;
    dedo.x = e.clientX;
    dedo.y = e.clientY;
  });
  function fimDoDedo(e) {
    if (!dedo || e.pointerId !== dedo.id) return;
    var d = dedo;
    dedo = null;
    var limiar = PARTE_DESLIZE * tela.getBoundingClientRect().width;
    var curto = e.timeStamp - d.t < TOQUE_MS;
    var parado = Math.max(Math.abs(e.clientX - d.x0), Math.abs(e.clientY - d.y0)) < limiar;
    if (e.type === 'pointerup' && !d.rato && !d.virou && curto && parado && corpo.dataset.estado === 'jogando') {
      tecla('KeyP', 'p', SEGURA_TECLA_MS);
    }
  }
  palco.addEventListener('pointerup', fimDoDedo);
  palco.addEventListener('pointercancel', fimDoDedo);
  // No menu, selection or magnifier from a long press on the game.
  palco.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // The end control: Esc held, as on the desktop, with the repeats a held key sends, until the
  // run has ended (or at most SEGURA_ESC_MS). Taken from a click, or from a touch that began and
  // ended on it (a swipe on the game keeps its touch on the stage, so it never lands here).
  var toqueSair = null;
  sair.addEventListener('pointerdown', function (e) { if (e.pointerType !== 'mouse') toqueSair = e.pointerId; });
  sair.addEventListener('pointerup', function (e) {
    if (e.pointerId !== toqueSair) return;
    toqueSair = null;
    e.preventDefault();
    encerra();
  });
  sair.addEventListener('pointercancel', function () { toqueSair = null; });
  sair.addEventListener('click', encerra);
  function encerra() {
    if (corpo.dataset.estado !== 'jogando' || soltar.Escape) return;
    var ate = Date.now() + SEGURA_ESC_MS;
    var repete = function () {
      if (corpo.dataset.estado !== 'jogando' || Date.now() > ate) return solta('Escape');
      tecla('Escape', 'Escape', 0);
      soltar.Escape.tempo = setTimeout(repete, REPETE_MS);
    };
    repete();
  }

  // ---- Touch screens: the wording of taps and gestures, and the canvas as large as fits ----

  function mostraToque() {
    corpo.dataset.toque = '1';
    escala();
  }
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) mostraToque();
  window.addEventListener('orientationchange', escala);

  // ---- The offline copy: a service worker where the browser allows one (HTTPS or localhost) ----

  // Linked and registered once the page's own downloads are over, so that the manifest's icons
  // and the worker's copy of the files do not slow the first game on a slow network; silent
  // where there is no service worker.
  Promise.all([dadosJogo, programa, patchesChegam]).then(function () {
    var manifesto = document.createElement('link');
    manifesto.rel = 'manifest';
    manifesto.href = frase('manifesto');   // the one in the page's language
    document.head.appendChild(manifesto);
    if ('serviceWorker' in navigator && window.isSecureContext) return navigator.serviceWorker.register('servico.js');
  }).catch(function () {});
})();
