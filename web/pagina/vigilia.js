// The screen kept awake while a run is played: asked for when a run is on, not paused by the
// game (Module.vimbaPausa, which the game calls whenever its own pause flag changes) and the
// page in view; let go otherwise.
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};
  var corpo = document.body;
  var pausado = false;   // the game's pause flag, as it last said
  var fora = false;      // the page hidden or unfocused, as the game last said
  var vigilia = null;    // the wake lock: null, 'pedida' while asked for, or the lock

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

  function larga() {
    if (vigilia && vigilia !== 'pedida') vigilia.release().catch(function () {});
    vigilia = null;
  }

  P.vigilia = {
    // A run begins (unpaused, in view) or ends.
    comeca: function () { pausado = false; fora = false; vela(); },
    termina: larga,
    pausa: function (p) { pausado = !!p; if (pausado) larga(); else vela(); },
    // The game pauses its run as the page goes away (and says so, and when it resumes): back
    // in view, the screen sleeps until it does.
    fora: function (f) {
      fora = !!f;
      if (fora) { pausado = true; larga(); } else vela();
    },
    // Whether the lock is held or asked for (for the tests: the page's state).
    acesa: function () { return vigilia !== null; }
  };
})();
