// Keys the page hands to the game (a swipe, a tap, the end control), sent exactly as typed ones
// arrive: the keyboard driver listens on the window.
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};
  var soltar = {};   // the pending release of each key the page holds down, by code

  // Presses a key, held for ms milliseconds, or until solta(codigo) when ms is 0.
  function aperta(codigo, nome, ms) {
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

  // Whether the page holds that key down; a repeat's next press goes through renova.
  function segura(codigo) { return !!soltar[codigo]; }
  function renova(codigo, tempo) { if (soltar[codigo]) soltar[codigo].tempo = tempo; }

  P.teclas = { aperta: aperta, solta: solta, segura: segura, renova: renova };
})();
