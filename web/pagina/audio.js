// The page's audio context, handed to every run: made as the page loads, while the downloads run
// (a browser's first audio context opens its sound output, a quarter of a second here, which at
// the start's tap would delay the game); made before any click or key, it waits suspended until
// one wakes it (browsers allow sound only after a click or key).
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};
  var audio = null;

  // Makes the audio context, unless made already.
  function faz() {
    var Contexto = window.AudioContext || window.webkitAudioContext;
    if (!audio && Contexto) {
      try { audio = new Contexto(); } catch (e) { audio = null; }
    }
  }
  faz();

  P.audio = {
    contexto: function () { return audio; },
    // Wakes it (making it, if that failed before): from a click or key.
    acorda: function () {
      faz();
      if (audio && audio.state === 'suspended') audio.resume().catch(function () {});
    },
    // The page away: silent until it is back.
    suspende: function () {
      if (audio && audio.state === 'running') audio.suspend().catch(function () {});
    },
    retoma: function () {
      if (audio && audio.state === 'suspended') audio.resume().catch(function () {});
    }
  };
})();
