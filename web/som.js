// The speaker button under the canvas: shows whether the game's sound is on and turns it off and
// on as the M key does (the game tells the page its state, and the button presses M in it).
'use strict';
(function () {
  var botao = document.getElementById('som');
  var jogo = null;   // the running game that last told its state

  window.vimbaMudo = function (mudo, Module) {
    jogo = Module;
    botao.hidden = false;
    botao.setAttribute('aria-pressed', mudo ? 'true' : 'false');
    botao.textContent = mudo ? '\uD83D\uDD07 Som desligado' : '\uD83D\uDD0A Som ligado';
  };
  botao.addEventListener('click', function () {
    if (!jogo || typeof jogo['__web_aperta_m'] !== 'function') return;
    try { jogo['__web_aperta_m'](); } catch (e) {}   // a game that has just ended
  });
})();
