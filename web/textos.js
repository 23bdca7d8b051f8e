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
      nome_guardado: 'Nome guardado.',
      online_titulo: 'Placar online',
      online_geral: 'Todos os tempos',
      online_diaria: 'Di\u00e1ria de hoje',
      online_sua: 'Sua partida',
      online_lendo: 'Lendo o placar online\u2026',
      online_fora: 'Placar online fora do alcance.',
      online_sem_sua: 'Nenhuma partida enviada ainda.',
      online_enviar: 'Enviar ao placar online',
      online_enviando: 'Enviando ao placar online\u2026',
      online_aceita: 'No placar online: posi\u00e7\u00e3o %p de todos os tempos.',
      online_aceita_diaria: 'No placar online: posi\u00e7\u00e3o %p na di\u00e1ria de %d.',
      online_recusa_nome: 'O placar online recusou o nome.',
      online_recusa_grande: 'O placar online recusou: partida grande demais.',
      online_recusa_confere: 'O placar online recusou: a partida n\u00e3o confere com as regras.',
      online_recusa_outra: 'O placar online recusou a partida (HTTP %s).',
      online_espera: 'Placar online fora do alcance: %n partida(s) esperando para ir.',
      online_fila_cheia: 'Placar online fora do alcance e fila cheia: a partida n\u00e3o foi guardada.',
      online_esperando: '%n partida(s) esperando para ir ao placar online.',
      online_recusada_fila: 'Uma partida que esperava foi recusada. %s',
      online_sem_replay: 'A partida n\u00e3o p\u00f4de ser baixada do placar online.'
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
      nome_guardado: 'Name saved.',
      online_titulo: 'Online table',
      online_geral: 'All time',
      online_diaria: 'Today\'s daily',
      online_sua: 'Your run',
      online_lendo: 'Reading the online table\u2026',
      online_fora: 'Online table out of reach.',
      online_sem_sua: 'No run sent yet.',
      online_enviar: 'Send to the online table',
      online_enviando: 'Sending to the online table\u2026',
      online_aceita: 'On the online table: rank %p of all time.',
      online_aceita_diaria: 'On the online table: rank %p in the daily run of %d.',
      online_recusa_nome: 'The online table refused the name.',
      online_recusa_grande: 'The online table refused it: the run is too large.',
      online_recusa_confere: 'The online table refused it: the run does not follow the rules.',
      online_recusa_outra: 'The online table refused the run (HTTP %s).',
      online_espera: 'Online table out of reach: %n run(s) waiting to go.',
      online_fila_cheia: 'Online table out of reach and the queue full: the run was not kept.',
      online_esperando: '%n run(s) waiting to go to the online table.',
      online_recusada_fila: 'A waiting run was refused. %s',
      online_sem_replay: 'The run could not be fetched from the online table.'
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
