// The run's screens: the start screen, a run (a new instance of the program each time, as a new
// process on the desktop, made ready while the start or end screen waits), and the end screen
// with the game's own message. The game tells the page what it needs through its Module:
//   vimbaMensagem(texto)   the end message
//   vimbaResultado(r)      once, as a run ends: { tamanho, recorde, comidas, segundos, novoRecorde }
//   vimbaPausa(p)          its pause flag changed (1 paused, 0 not; 0 too as a run starts)
//   vimbaFora(f)           the page hidden or unfocused (1) or back (0), after the game has asked
//                          for its pause and kept its files
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};
  var PASTA_JOGO = P.armazem.PASTA;   // working folder: the browser's storage, vimba.dat, vimba.hi
  var frase = window.vimbaTexto;
  var corpo = document.body;
  var tela = document.getElementById('tela');
  var inicio = document.getElementById('inicio');
  var jogar = document.getElementById('jogar');
  var campoNome = document.getElementById('nome');
  var fim = document.getElementById('fim');
  var mensagem = document.getElementById('mensagem');
  var deNovo = document.getElementById('de-novo');
  var avisoRecorde = document.getElementById('aviso-recorde');

  var jogo = null;          // the running game's module
  var guardaRecorde = true;  // false once the browser has refused its storage

  // Puts a text of the page (textos.js) into an element, keys included.
  P.preenche = function (elemento, chave) {
    elemento.setAttribute('data-texto', chave);
    window.vimbaPreenche(elemento, frase(chave));
  };

  function recusado() {
    guardaRecorde = false;
    avisoRecorde.hidden = false;
  }

  // Stores the run's files, merged with what is stored (armazem.js), unless there is nothing of
  // the player's to keep: a watched run, a program that never reached its files, no storage.
  function guarda(Module, depois) {
    if (Module.vimbaAssiste || !guardaRecorde || !Module.vimbaPastaPronta) return depois();
    P.armazem.guarda(Module, function (erro) {
      if (erro) recusado();
      depois();
    });
  }

  // While the program is made ready: the folders. The game's folder is IndexedDB's kind without
  // its own sync, so the game's fsync stays a plain in-memory call and the page alone decides when
  // to read and store.
  function preparaArquivos(Module) {
    var FS = Module.FS;
    P.musica.prepara(Module);
    FS.mkdir(PASTA_JOGO);
    var semSync = Object.assign({}, Module.IDBFS);
    delete semSync.syncfs;
    FS.mount(semSync, {}, PASTA_JOGO);
    FS.chdir(PASTA_JOGO);
  }

  // As the run starts: the record's folder from storage (private windows may refuse it: the
  // game then plays without keeping the record), then the data file and the run to watch beside
  // it; then pronto(). Read only now, so that a run never starts from a record older than the one
  // another page of the game has stored meanwhile.
  function abrePasta(Module, dados, pronto) {
    var FS = Module.FS;
    P.musica.semMusica(Module);
    P.armazem.abre(Module, function (erro) {
      if (erro) recusado();
      Module.vimbaPastaPronta = true;
      try { FS.unlink(PASTA_JOGO + '/vimba.dat'); } catch (e) {}
      if (dados) FS.writeFile(PASTA_JOGO + '/vimba.dat', dados);
      var ver = Module.vimbaAssiste;
      if (ver && ver.bytes) FS.writeFile(PASTA_JOGO + '/' + ver.nome, ver.bytes);
      pronto();
    });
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

  // The run has ended: its files go to storage first, then the message is shown, so closing the
  // tab right after it loses nothing.
  function termina(Module, texto) {
    if (jogo !== Module) return;
    jogo = null;
    desliga(Module);
    P.teclas.solta(null);
    P.vigilia.termina();
    var ver = Module.vimbaAssiste;
    // The run just shown, for the share control: the one watched, or the replay the game kept.
    var bytes = null;
    if (Module.vimbaStatus === 0) {
      try {
        bytes = ver && ver.bytes ? ver.bytes : Module.FS.readFile(PASTA_JOGO + '/' + (ver ? ver.nome : 'ultima.vimba'));
      } catch (e) { bytes = null; }
    }
    // The length reached, as the game handed it. Only a build of the game from before it called
    // vimbaResultado hands none: then the end message's first number, which every end message
    // gives as the length, until no such build is served.
    var tamanho = Module.vimbaFim ? Module.vimbaFim.tamanho
      : Module.vimbaStatus === 0 && /\d+/.test(texto) ? +/\d+/.exec(texto)[0] : null;
    guarda(Module, function () {
      preparaProximo();   // the next run's program, while the end screen waits
      mensagem.textContent = texto;
      P.preenche(deNovo, ver ? 'jogar' : 'de_novo');
      P.partilha.fim(ver, bytes, tamanho, function () {
        P.online.fim(ver, bytes);
        P.melhores.fim(Module, ver, !!Module.vimbaDiaria, function (pedeNome) {
          fim.hidden = false;
          corpo.dataset.estado = 'fim';
          if (pedeNome) {
            campoNome.focus();
            campoNome.select();
          } else {
            deNovo.focus();
          }
        });
      });
    });
  }

  // A new instance of the program for one run, with the page's canvas, audio and files, made
  // ready up to its main (runtime up, folders made) while the start or end screen waits: the tap
  // then has only the record to read before the game starts. Gives the module, or the reason it
  // cannot be had, as text.
  function fazJogo() {
    var c = P.carga;
    return Promise.all([c.dados, c.programa, c.roteiro]).then(function (prontos) {
      var dados = prontos[0], compilado = prontos[1];
      if (compilado instanceof Error) return frase('erro_comecar') + compilado.message;
      if (typeof window.VimbaJogo !== 'function') return frase('erro_comecar') + frase('sem_programa');
      return new Promise(function (feito) {
        var Module = {
          canvas: tela,
          vimbaDados: dados,
          vimbaTexto: null,   // the game's end message
          vimbaFim: null,     // the run's results, as the game handed them
          vimbaErros: [],     // the program's error output
          vimbaMensagem: function (t) { Module.vimbaTexto = t; },
          vimbaResultado: function (r) {
            Module.vimbaFim = { tamanho: r.tamanho | 0, recorde: r.recorde | 0, comidas: r.comidas | 0,
                                segundos: r.segundos | 0, novoRecorde: !!r.novoRecorde };
          },
          vimbaPausa: function (p) { if (jogo === Module) P.vigilia.pausa(p); },
          print: function (t) { console.log(t); },
          printErr: function (t) { Module.vimbaErros.push(t); console.warn(t); },
          noInitialRun: true,
          preRun: [preparaArquivos],
          onRuntimeInitialized: function () { feito(Module); },
          vimbaFora: function (saiu) {
            P.vigilia.fora(saiu);
            if (saiu) {
              P.audio.suspende();
              guarda(Module, function () {});
            } else {
              P.audio.retoma();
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

  // One run of the game: the instance made ready for it, started with the page's language and
  // audio once the record is read. With ver ({ nome, bytes }), a kept run watched instead (the
  // game's --assiste): the file is put beside the record (bytes null: it is there already, the
  // record's run) and nothing is stored afterwards. With diaria, the day's run (--diaria: the
  // game takes its seed from the UTC date).
  function joga(ver, diaria) {
    inicio.hidden = true;
    fim.hidden = true;
    mensagem.textContent = '';
    P.partilha.limpa();
    P.melhores.limpa();
    P.online.limpa();
    corpo.dataset.estado = 'jogando';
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
      Module.vimbaAudio = P.audio.contexto();
      Module.vimbaIdioma = window.vimbaIdioma;   // the page's language is the game's
      Module.vimbaAssiste = ver || null;
      Module.vimbaDiaria = !ver && !!diaria;
      jogo = Module;
      abrePasta(Module, Module.vimbaDados, function () {
        if (jogo !== Module) return;
        Module.vimbaComecou = true;
        P.musica.entrega(Module);
        P.vigilia.comeca();
        try {
          Module.callMain(ver ? ['--assiste', ver.nome] : Module.vimbaDiaria ? ['--diaria'] : []);
        } catch (e) {
          if (!Module.vimbaFalha) termina(Module, frase('erro_comecar') + e.message);   // else onAbort's
        }
      });
    });
  }

  // The start screen's Play, or a key: the link's run when the address carries one, else a run.
  function comeca(e) {
    if (corpo.dataset.estado !== 'inicio') return;
    if (e) e.preventDefault();
    P.audio.acorda();
    joga(P.partilha.doLink());
  }
  jogar.addEventListener('click', comeca);
  // Keys that move between the controls (Tab) or only modify another never play.
  var SO_MODIFICA = { Tab: 1, Shift: 1, Control: 1, Alt: 1, AltGraph: 1, Meta: 1, CapsLock: 1, OS: 1 };
  window.addEventListener('keydown', function (e) {
    // A key on one of the start screen's other controls is that control's.
    var alvo = e.target;
    if (alvo && alvo !== jogar && (alvo.tagName === 'BUTTON' || alvo.tagName === 'INPUT')) return;
    if (corpo.dataset.estado === 'inicio' && !e.ctrlKey && !e.altKey && !e.metaKey && !SO_MODIFICA[e.key]) comeca(e);
  });
  // Playing again: a new instance of the program, as a new process on the desktop.
  deNovo.addEventListener('click', function () {
    P.audio.acorda();
    joga(null);
  });
  tela.addEventListener('mousedown', P.audio.acorda);

  P.partida = { jogo: function () { return jogo; }, joga: joga };
  preparaProximo();   // the first run's, while the start screen waits
})();
