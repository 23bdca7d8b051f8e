// The page around the game: start screen, scaling, full screen, the game's data and record in
// the browser's file system, and the end of each run with the game's own message.
'use strict';
(function () {
  var LARGURA = 640, ALTURA = 480;   // the game's screen, pixels
  var MARGEM_BARRA = 48;             // height kept for the line of keys under the canvas, pixels
  var PASTA_JOGO = '/jogo';          // working folder: IndexedDB storage, vimba.dat, vimba.hi
  var PASTA_DADOS = '/dados';        // the executable's folder for the library: patches.dat

  var corpo = document.body;
  var palco = document.getElementById('palco');
  var tela = document.getElementById('tela');
  var inicio = document.getElementById('inicio');
  var fim = document.getElementById('fim');
  var mensagem = document.getElementById('mensagem');
  var deNovo = document.getElementById('de-novo');
  var telaCheia = document.getElementById('tela-cheia');
  var avisoRecorde = document.getElementById('aviso-recorde');

  var audio = null;        // the audio context, made on the first click or key
  var jogo = null;         // the running game's module
  var guardaRecorde = true;

  // Fetches one of the game's files from beside the page; null when it cannot be had (the game
  // then says so itself).
  function busca(nome) {
    return fetch(nome).then(function (r) {
      return r.ok ? r.arrayBuffer().then(function (b) { return new Uint8Array(b); }) : null;
    }).catch(function () { return null; });
  }
  var arquivos = Promise.all([busca('vimba.dat'), busca('patches.dat')]);

  // The program compiled while the start screen waits, once for every run. A server that does
  // not call .wasm files application/wasm gets the plain compile; null when it cannot be had.
  function compila() {
    var baixa = function () {
      return fetch('vimba.wasm').then(function (r) {
        if (!r.ok) throw new Error('vimba.wasm: ' + r.status);
        return r.arrayBuffer();
      }).then(function (b) { return WebAssembly.compile(b); });
    };
    var feito = typeof WebAssembly.compileStreaming === 'function'
      ? WebAssembly.compileStreaming(fetch('vimba.wasm')).catch(baixa) : baixa();
    return feito.catch(function () { return null; });
  }
  var programa = typeof WebAssembly === 'object' ? compila() : Promise.resolve(null);

  // Scales the canvas by the largest whole number that fits (less than 1 only when the window
  // is smaller than the game).
  function escala() {
    var cheia = document.fullscreenElement || document.webkitFullscreenElement;
    var w = cheia ? window.innerWidth : window.innerWidth - 16;
    var h = cheia ? window.innerHeight : window.innerHeight - MARGEM_BARRA;
    var k = Math.min(w / LARGURA, h / ALTURA);
    if (k >= 1) k = Math.floor(k);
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

  // Makes or wakes the audio context: browsers allow sound only after a click or key.
  function acordaAudio() {
    var Contexto = window.AudioContext || window.webkitAudioContext;
    if (!audio && Contexto) {
      try { audio = new Contexto(); } catch (e) { audio = null; }
    }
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

  // Before main: the record's folder from IndexedDB (private windows may refuse it: the game
  // then plays without keeping the record), then the data files in place. The folder is
  // IndexedDB's kind without its own sync, so the game's fsync stays a plain in-memory call and
  // the page alone decides when to store (and stores the record only, not vimba.dat).
  function preparaArquivos(Module, dados) {
    var FS = Module.FS;
    FS.mkdir(PASTA_DADOS);
    if (dados[1]) FS.writeFile(PASTA_DADOS + '/patches.dat', dados[1]);
    FS.mkdir(PASTA_JOGO);
    var semSync = Object.assign({}, Module.IDBFS);
    delete semSync.syncfs;
    FS.mount(semSync, {}, PASTA_JOGO);
    FS.chdir(PASTA_JOGO);
    Module.addRunDependency('recorde');
    var pronto = function (erro) {
      if (erro) recusado();
      Module.vimbaPastaPronta = true;
      try { FS.unlink(PASTA_JOGO + '/vimba.dat'); } catch (e) {}
      if (dados[0]) FS.writeFile(PASTA_JOGO + '/vimba.dat', dados[0]);
      Module.removeRunDependency('recorde');
    };
    sincroniza(Module, true, pronto);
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
    var mostra = function () {
      mensagem.textContent = texto;
      fim.hidden = false;
      corpo.dataset.estado = 'fim';
      deNovo.focus();
    };
    // Nothing to store when the program never reached its files (it could not start).
    if (!guardaRecorde || !Module.vimbaPastaPronta) return mostra();
    try { Module.FS.unlink(PASTA_JOGO + '/vimba.dat'); } catch (e) {}
    sincroniza(Module, false, function (erro) {
      if (erro) recusado();
      mostra();
    });
  }

  // One run of the game: a new instance of the program, with the page's canvas, audio and files.
  function joga() {
    inicio.hidden = true;
    fim.hidden = true;
    mensagem.textContent = '';
    corpo.dataset.estado = 'jogando';
    tela.focus();
    var textoFinal = null, erros = [];
    Promise.all([arquivos, programa]).then(function (prontos) {
      var dados = prontos[0], compilado = prontos[1];
      var Module = {
        canvas: tela,
        vimbaAudio: audio,
        vimbaMensagem: function (texto) { textoFinal = texto; },
        print: function (t) { console.log(t); },
        printErr: function (t) { erros.push(t); console.warn(t); },
        preRun: [function (M) { preparaArquivos(M, dados); }],
        onExit: function () {
          var M = Module;
          setTimeout(function () { termina(M, textoFinal !== null ? textoFinal : erros.join('\n')); }, 0);
        },
        onAbort: function (motivo) {
          var M = Module;
          setTimeout(function () {
            termina(M, textoFinal !== null ? textoFinal : 'O jogo parou com um erro: ' + motivo);
          }, 0);
        }
      };
      // Without the compiled program the runtime fetches it itself (and says why it cannot).
      if (compilado) {
        Module.instantiateWasm = function (importacoes, recebe) {
          WebAssembly.instantiate(compilado, importacoes).then(function (instancia) {
            recebe(instancia, compilado);
          }, function (e) {
            termina(Module, 'O jogo não pôde começar: ' + e.message);
          });
          return {};
        };
      }
      // The factory works on this same object: it is the running game's module.
      jogo = Module;
      try {
        if (typeof window.VimbaJogo !== 'function') throw new Error('vimba.js não foi carregado');
        window.VimbaJogo(Module);
      } catch (e) {
        termina(Module, 'O jogo não pôde começar: ' + e.message);
      }
    });
  }

  function comeca(e) {
    if (corpo.dataset.estado !== 'inicio') return;
    if (e) e.preventDefault();
    acordaAudio();
    joga();
  }
  inicio.addEventListener('click', comeca);
  window.addEventListener('keydown', function (e) {
    if (corpo.dataset.estado === 'inicio' && !e.ctrlKey && !e.altKey && !e.metaKey) comeca(e);
  });
  // Playing again: a new instance of the program, as a new process on the desktop.
  deNovo.addEventListener('click', function () {
    acordaAudio();
    joga();
  });
  tela.addEventListener('mousedown', acordaAudio);
})();
