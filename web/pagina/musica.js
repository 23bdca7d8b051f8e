// The music's instruments handed to a running game. Every run starts with a stand-in patch set:
// the real one (2 MB) loaded at its start would hold the first frame up (a fifth of a second on
// a slow phone), and all at once later it would stop the snake. Once the music plays, the real
// file is written beside the stand-in a piece per turn of the browser, then put in its place, and
// its instruments loaded one per turn, each within one of the game's waits; the music then starts
// again from its beginning. A run that ends meanwhile stops it.
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};
  var PASTA_DADOS = '/dados';   // the executable's folder for the library: patches.dat
  var PEDACO = 262144;          // bytes of patches.dat read and put in place per turn of the browser

  // A patch set with no instruments (one empty default.cfg in an unpacked data file): with it in
  // place the library's synthesizer starts and plays the music silently until the real one arrives.
  function vazios() {
    var partes = ['slh.', 'ALL.', 1, 'prop', 'NAME', 11, 'default_cfg', 'DATA', 2, 2, '#\n'];
    var bytes = [];
    partes.forEach(function (p) {
      if (typeof p === 'number') bytes.push(p >>> 24, (p >>> 16) & 255, (p >>> 8) & 255, p & 255);
      else for (var i = 0; i < p.length; i++) bytes.push(p.charCodeAt(i));
    });
    return new Uint8Array(bytes);
  }

  // While a program is made ready: its data folder with the stand-in (unless patches.dat is known
  // to be missing).
  function prepara(Module) {
    Module.FS.mkdir(PASTA_DADOS);
    if (P.carga.patches() !== null) {
      Module.FS.writeFile(PASTA_DADOS + '/patches.dat', vazios());
      Module.vimbaSemPatches = true;
    }
  }

  // As the run starts: none will come, the game plays without music.
  function semMusica(Module) {
    if (P.carga.patches() === null && Module.vimbaSemPatches) {
      Module.FS.unlink(PASTA_DADOS + '/patches.dat');
      Module.vimbaSemPatches = false;
    }
  }

  function entrega(Module) {
    var patches = P.carga.patches();
    if (!patches || !Module.vimbaSemPatches || Module.vimbaEntregando) return;
    Module.vimbaEntregando = true;
    var vivo = function () { return P.partida.jogo() === Module; };
    var FS = Module.FS, novo = PASTA_DADOS + '/patches.novo', arquivo = null, escritos = 0, n = 0;
    var passo = function () {
      if (!vivo()) return;
      try {
        if (arquivo === null) {
          n = Module.__web_patches_chegaram();
          if (n === 0) return void setTimeout(passo, 100);   // no music playing yet
          arquivo = FS.open(novo, 'w');
        }
        if (Module.vimbaSemPatches && escritos < patches.size) {
          patches.slice(escritos, escritos + PEDACO).arrayBuffer().then(function (b) {
            if (!vivo()) return;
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

  P.musica = {
    prepara: prepara,
    semMusica: semMusica,
    entrega: entrega,
    // patches.dat has arrived (or failed): to the running game, if one has begun.
    chegou: function () {
      var jogo = P.partida && P.partida.jogo();
      if (jogo && jogo.vimbaComecou) entrega(jogo);
    }
  };
})();
