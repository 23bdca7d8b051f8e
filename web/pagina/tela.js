// The canvas scaled to the window, full screen, and a touch screen's wording.
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};
  var LARGURA = 640, ALTURA = 480;   // the game's screen, pixels
  var MARGEM_BARRA = 48;             // height kept for the line of keys under the canvas, pixels
  var ESTREITO = 560;                // a stage narrower than this, pixels, shows its screens in one column
  var corpo = document.body;
  var palco = document.getElementById('palco');
  var tela = document.getElementById('tela');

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
    // Too narrow for the start and end screens' two columns: one under the other.
    palco.classList.toggle('estreito', LARGURA * k < ESTREITO);
  }
  window.addEventListener('resize', escala);
  window.addEventListener('orientationchange', escala);
  document.addEventListener('fullscreenchange', escala);
  document.addEventListener('webkitfullscreenchange', escala);
  escala();

  document.getElementById('tela-cheia').addEventListener('click', function () {
    var pedir = palco.requestFullscreen || palco.webkitRequestFullscreen;
    if (pedir) {
      var p = pedir.call(palco);
      if (p && p.catch) p.catch(function () {});
    }
    tela.focus();
  });

  // A touch screen: the wording of taps and gestures, and the canvas as large as fits.
  function mostraToque() {
    corpo.dataset.toque = '1';
    escala();
  }
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) mostraToque();

  P.tela = { escala: escala, mostraToque: mostraToque };
})();
