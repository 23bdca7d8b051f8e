// Touch: a swipe on the game steers, a tap pauses; the end control holds Esc.
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};
  var PARTE_DESLIZE = 0.06;          // a swipe turns once it has gone this share of the canvas's width
  var TOQUE_MS = 350;                // a touch shorter than this that never turned is a tap, ms
  var SEGURA_TECLA_MS = 180;         // a touch's key is held this long: the game looks once a frame
                                     // (about 61 ms, more on a busy phone), P again only after 200, ms
  var SEGURA_ESC_MS = 10000;         // the end control holds Esc at most this long, ms
  var REPETE_MS = 33;                // a held key's repeats, as browsers send them, ms
  var corpo = document.body;
  var palco = document.getElementById('palco');
  var tela = document.getElementById('tela');
  var sair = document.getElementById('sair');
  var teclas = P.teclas;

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
      if (!corpo.dataset.toque) P.tela.mostraToque();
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
    if (s !== dedo.ultima) teclas.aperta(s, s, SEGURA_TECLA_MS);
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
      teclas.aperta('KeyP', 'p', SEGURA_TECLA_MS);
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
    if (corpo.dataset.estado !== 'jogando' || teclas.segura('Escape')) return;
    var ate = Date.now() + SEGURA_ESC_MS;
    var repete = function () {
      if (corpo.dataset.estado !== 'jogando' || Date.now() > ate) return teclas.solta('Escape');
      teclas.aperta('Escape', 'Escape', 0);
      teclas.renova('Escape', setTimeout(repete, REPETE_MS));
    };
    repete();
  }
})();
