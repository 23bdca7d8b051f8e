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
      jogar_teclas: 'Tecle ou clique em Jogar',
      jogar_toque: 'Toque em Jogar',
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
      assistir: 'Assistir',
      assistir_teclas: 'Tecle ou clique em Assistir para ver a partida do link',
      assistir_toque: 'Toque em Assistir para ver a partida do link',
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
        'computador mostra (space-vimba --assiste).',
      diaria: 'Partida di\u00e1ria',
      diaria_resta: 'a de hoje acaba em %s',
      tabelas: 'Tabelas das melhores partidas',
      tabela_geral: 'Os dez melhores',
      tabela_diaria: 'Di\u00e1ria de hoje',
      col_pos: 'Posi\u00e7\u00e3o',
      col_nome: 'Nome',
      col_tamanho: 'Tamanho',
      col_tamanho_curto: 'Tam.',
      col_comida: 'Comida',
      col_comida_curto: 'Com.',
      col_tempo: 'Tempo',
      col_quando: 'Quando',
      col_ver: 'Ver a partida',
      ver: 'Ver',
      ver_entrada: 'Ver a partida %p, de %n, tamanho %t',
      tabela_vazia: 'Nenhuma partida ainda.',
      nome_pergunta: 'Seu nome na tabela:',
      nome_ok: 'OK',
      nome_guardado: 'Nome guardado.'
    },
    en: {
      lang: 'en',
      manifesto: 'manifest-en.webmanifest',
      jogar_teclas: 'Press a key or click Play',
      jogar_toque: 'Tap Play',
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
      assistir: 'Watch',
      assistir_teclas: 'Press a key or click Watch to see the linked run',
      assistir_toque: 'Tap Watch to see the linked run',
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
        'plays (space-vimba --assiste).',
      diaria: 'Daily run',
      diaria_resta: 'today\'s ends in %s',
      tabelas: 'Tables of the best runs',
      tabela_geral: 'Top ten',
      tabela_diaria: 'Today\'s daily',
      col_pos: 'Place',
      col_nome: 'Name',
      col_tamanho: 'Length',
      col_tamanho_curto: 'Len.',
      col_comida: 'Food',
      col_comida_curto: 'Food',
      col_tempo: 'Time',
      col_quando: 'When',
      col_ver: 'Watch the run',
      ver: 'Watch',
      ver_entrada: 'Watch run %p, by %n, length %t',
      tabela_vazia: 'No runs yet.',
      nome_pergunta: 'Your name in the table:',
      nome_ok: 'OK',
      nome_guardado: 'Name saved.'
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
