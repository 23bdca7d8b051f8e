// The speaker button under the canvas: shows whether the game's sound is on (its icon and words,
// in the page's language) and turns it off and on as the M key does (the game tells the page its
// state, and the button presses M in it).
'use strict';
(function () {
  var botao = document.getElementById('som');
  var jogo = null;   // the running game that last told its state

  window.vimbaMudo = function (mudo, Module) {
    jogo = Module;
    botao.hidden = false;
    botao.setAttribute('aria-pressed', mudo ? 'true' : 'false');
    // The icon from the page's own files (an emoji shows as an empty box without an emoji font),
    // hidden from screen readers: the words are the button's name.
    var icone = document.createElement('img');
    icone.src = mudo ? 'som-desligado.svg' : 'som-ligado.svg';
    icone.alt = '';
    botao.textContent = '';
    botao.appendChild(icone);
    botao.appendChild(document.createTextNode(window.vimbaTexto(mudo ? 'som_desligado' : 'som_ligado')));
  };
  botao.addEventListener('click', function () {
    if (!jogo || typeof jogo['__web_aperta_m'] !== 'function') return;
    try { jogo['__web_aperta_m'](); } catch (e) {}   // a game that has just ended
  });
})();
