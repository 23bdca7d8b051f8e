// The offline copy: a service worker where the browser allows one (HTTPS or localhost), linked
// and registered once the page's own downloads are over, so that the manifest's icons and the
// worker's copy of the files do not slow the first game on a slow network; silent where there is
// no service worker.
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};
  var c = P.carga;
  Promise.all([c.dados, c.programa, c.patchesChegam]).then(function () {
    var manifesto = document.createElement('link');
    manifesto.rel = 'manifest';
    manifesto.href = window.vimbaTexto('manifesto');   // the one in the page's language
    document.head.appendChild(manifesto);
    if ('serviceWorker' in navigator && window.isSecureContext) return navigator.serviceWorker.register('servico.js');
  }).catch(function () {});
})();
