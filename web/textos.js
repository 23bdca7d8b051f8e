// The page's texts in each of the game's languages, the language chosen from the browser's, and
// the page put into it: its lang attribute, every text and accessible name, and the choice handed
// to the game (window.vimbaIdioma, which pagina.js passes on), so the page and the game agree.
'use strict';
(function () {
  // Keys of the line under the canvas are written [like this]: each becomes a <kbd>.
  var TEXTOS = {
    pt: {
      lang: 'pt-BR',
      manifesto: 'manifest.webmanifest',
      jogar_teclas: 'Clique ou tecle para jogar',
      jogar_toque: 'Toque para jogar',
      de_novo: 'Jogar de novo',
      teclas: '[\u2190][\u2191][\u2192][\u2193] ou [W][A][S][D] guiar \u00b7 [P] pausa \u00b7 [M] som \u00b7 ' +
        '[Esc] (segurar) sair \u00b7 controle: direcional guia, A pausa, Back sai \u00b7 ' +
        'ao fim: compartilhar a partida, ver a do recorde ([V] acelera)',
      toque: 'deslize para guiar \u00b7 toque para pausar \u00b7 ao fim: compartilhar a partida, ver a do recorde',
      sair: 'Terminar',
      tela_cheia: 'Tela cheia',
      som: 'Som',
      som_ligado: 'Som ligado',
      som_desligado: 'Som desligado',
      aviso_recorde: 'O navegador n\u00e3o guarda dados nesta janela: o recorde n\u00e3o ser\u00e1 mantido.',
      erro_parou: 'O jogo parou com um erro: ',
      erro_comecar: 'O jogo n\u00e3o p\u00f4de come\u00e7ar: ',
      sem_programa: 'vimba.js n\u00e3o foi carregado',
      tela: 'Space Vimba: o jogo',
      jogar: 'Jogar',
      assistir_teclas: 'Clique ou tecle para ver a partida do link',
      assistir_toque: 'Toque para ver a partida do link',
      ver_recorde: 'Ver a partida do recorde',
      partilhar: 'Compartilhar a partida',
      link: 'Link da partida',
      link_ruim: 'Este link n\u00e3o traz uma partida que se possa ver: est\u00e1 danificado ou incompleto. ' +
        'Voc\u00ea pode jogar a sua.',
      copiado: 'Link copiado.',
      copie: 'Copie o link abaixo.',
      partilhado: 'Partida compartilhada.',
      partilha_texto: 'Minha partida de Space Vimba chegou ao tamanho %d.',
      partilha_texto_sem: 'Uma partida de Space Vimba.',
      salvar: 'Salvar a partida',
      longa_demais: 'Esta partida \u00e9 longa demais para um link: salve-a como arquivo, que o jogo no ' +
        'computador mostra (space-vimba --assiste).'
    },
    en: {
      lang: 'en',
      manifesto: 'manifest-en.webmanifest',
      jogar_teclas: 'Click or press a key to play',
      jogar_toque: 'Tap to play',
      de_novo: 'Play again',
      teclas: '[\u2190][\u2191][\u2192][\u2193] or [W][A][S][D] steer \u00b7 [P] pause \u00b7 [M] sound \u00b7 ' +
        '[Esc] (hold) quit \u00b7 gamepad: D-pad steers, A pauses, Back quits \u00b7 ' +
        'at the end: share the run, watch the record\'s run ([V] speeds it up)',
      toque: 'swipe to steer \u00b7 tap to pause \u00b7 at the end: share the run, watch the record\'s run',
      sair: 'Quit',
      tela_cheia: 'Full screen',
      som: 'Sound',
      som_ligado: 'Sound on',
      som_desligado: 'Sound off',
      aviso_recorde: 'The browser keeps no data in this window: the record will not be kept.',
      erro_parou: 'The game stopped with an error: ',
      erro_comecar: 'The game could not start: ',
      sem_programa: 'vimba.js was not loaded',
      tela: 'Space Vimba: the game',
      jogar: 'Play',
      assistir_teclas: 'Click or press a key to watch the linked run',
      assistir_toque: 'Tap to watch the linked run',
      ver_recorde: 'Watch the record\'s run',
      partilhar: 'Share the run',
      link: 'The run\'s link',
      link_ruim: 'This link holds no run that can be watched: it is damaged or incomplete. You can play your own.',
      copiado: 'Link copied.',
      copie: 'Copy the link below.',
      partilhado: 'Run shared.',
      partilha_texto: 'My Space Vimba run reached length %d.',
      partilha_texto_sem: 'A Space Vimba run.',
      salvar: 'Save the run',
      longa_demais: 'This run is too long for a link: save it as a file, which the game on a computer ' +
        'plays (space-vimba --assiste).'
    }
  };

  // The browser's languages in its order of preference: the first Portuguese or English one
  // wins, another language alone gives English; no languages at all keep Portuguese, the game's own.
  function escolhe(lista) {
    if (!lista || !lista.length) return 'pt';
    for (var i = 0; i < lista.length; i++) {
      var m = /^([a-z]{2,3})(?:[-_]|$)/i.exec(String(lista[i]));
      if (m && TEXTOS[m[1].toLowerCase()]) return m[1].toLowerCase();
    }
    return 'en';
  }
  var lista = navigator.languages && navigator.languages.length ? navigator.languages
    : (navigator.language ? [navigator.language] : []);
  var idioma = escolhe(lista);
  var textos = TEXTOS[idioma];
  window.vimbaIdioma = idioma;
  window.vimbaTexto = function (chave) { return textos[chave]; };
  document.documentElement.lang = textos.lang;

  // Text with [keys] as the children of an element.
  function preenche(elemento, texto) {
    var partes = texto.split(/\[([^\]]+)\]/);
    elemento.textContent = '';
    partes.forEach(function (p, i) {
      if (i % 2) {
        var k = document.createElement('kbd');
        k.textContent = p;
        elemento.appendChild(k);
      } else if (p) {
        elemento.appendChild(document.createTextNode(p));
      }
    });
  }
  window.vimbaPreenche = preenche;
  Array.prototype.forEach.call(document.querySelectorAll('[data-texto]'), function (e) {
    preenche(e, textos[e.getAttribute('data-texto')]);
  });
  Array.prototype.forEach.call(document.querySelectorAll('[data-rotulo]'), function (e) {
    e.setAttribute('aria-label', textos[e.getAttribute('data-rotulo')]);
  });
})();
