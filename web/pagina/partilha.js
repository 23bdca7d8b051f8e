// Runs watched again and shared: the run a link carries (read as the page loads), the record's
// run, and at a run's end its link (the share control: a phone's share sheet, else the
// clipboard, the link shown beneath either way) or, for a run too long for a link, its file.
(function () {
  'use strict';
  var P = window.vimbaPagina = window.vimbaPagina || {};
  var link = P.link;
  var corpo = document.body;
  var inicio = document.getElementById('inicio');
  var avisoLink = document.getElementById('aviso-link');
  var verRecorde = [document.getElementById('ver-recorde'), document.getElementById('ver-recorde-fim')];
  var partilhar = document.getElementById('partilhar');
  var salvar = document.getElementById('salvar');
  var partilhaAviso = document.getElementById('partilha-aviso');
  var campoLink = document.getElementById('link');
  var frase = window.vimbaTexto;

  var doLink = null;          // the run a link carries, watched by the next start ({ nome, bytes })
  var linkDaPartida = null;   // the link of the run just ended, played or watched (null: none)
  var arquivoDaPartida = null;   // that run's file, when it is too long for a link
  var tamanhoDaPartida = null;   // the length that run reached (null: not known)

  // This page's address with a run after the mark; null when the browser cannot compress.
  function linkDe(bytes) {
    return link.codifica(bytes).then(function (codigo) {
      return { endereco: location.href.replace(/#.*$/, '') + link.MARCA + codigo, cabe: link.cabe(codigo) };
    });
  }

  // The start screen's words: watching the link's run, or playing.
  function mostraInicio() {
    P.preenche(document.getElementById('jogar'), doLink ? 'assistir' : 'jogar');
    P.preenche(inicio.querySelector('.teclas'), doLink ? 'assistir_teclas' : 'jogar_teclas');
    P.preenche(inicio.querySelector('.toque'), doLink ? 'assistir_toque' : 'jogar_toque');
  }

  // Shows the controls that watch the record's run where the browser keeps one.
  function mostraRecorde() {
    P.armazem.le('recorde.vimba').then(function (b) {
      verRecorde.forEach(function (botao) { botao.hidden = !b; });
    });
  }

  // A run begins: nothing of the last one's sharing stays.
  function limpa() {
    partilhaAviso.textContent = '';
    partilhaAviso.removeAttribute('data-texto');
    campoLink.hidden = true;
    avisoLink.hidden = true;
    salvar.hidden = true;
    partilhar.hidden = true;
    linkDaPartida = arquivoDaPartida = null;
  }

  // A run has ended (ver: the run watched, or null; bytes: its replay, null when there is none to
  // share; tamanho: the length it reached, or null): its share or save control made ready; then
  // pronto(). A link's run is watched once: the next start plays, and the address loses its run.
  function fim(ver, bytes, tamanho, pronto) {
    if (ver && ver === doLink) {
      doLink = null;
      mostraInicio();
      try { history.replaceState(null, '', location.pathname + location.search); } catch (e) {}
    }
    mostraRecorde();
    tamanhoDaPartida = tamanho;
    var mostra = function (feito) {
      linkDaPartida = feito && feito.cabe ? feito.endereco : null;
      arquivoDaPartida = feito && !feito.cabe ? bytes : null;
      partilhar.hidden = !linkDaPartida;
      salvar.hidden = !arquivoDaPartida;
      if (arquivoDaPartida) P.preenche(partilhaAviso, 'longa_demais');
      pronto();
    };
    if (!bytes) return mostra(null);
    linkDe(bytes).then(mostra, function () { mostra(null); });
  }

  verRecorde.forEach(function (botao) {
    botao.addEventListener('click', function (e) {
      e.stopPropagation();   // not the start screen's own click
      if (corpo.dataset.estado === 'jogando') return;
      P.audio.acorda();
      P.partida.joga({ nome: 'recorde.vimba', bytes: null });
    });
  });

  // The share control: on a touch screen the system's share sheet, elsewhere the clipboard; the
  // link shown beneath either way, ready to be copied by hand where neither can be had. Called
  // at once from the click, which both need.
  partilhar.addEventListener('click', function () {
    var endereco = linkDaPartida;
    if (!endereco) return;
    campoLink.value = endereco;
    campoLink.hidden = false;
    var copiaAMao = function () {
      partilhaAviso.textContent = frase('copie');
      campoLink.focus();
      campoLink.select();
    };
    if (corpo.dataset.toque && navigator.share) {
      var texto = tamanhoDaPartida === null ? frase('partilha_texto_sem')
        : frase('partilha_texto').replace('%d', tamanhoDaPartida);
      navigator.share({ title: 'Space Vimba', text: texto, url: endereco }).then(function () {
        partilhaAviso.textContent = frase('partilhado');
      }, function (e) {
        if (!e || e.name !== 'AbortError') copiaAMao();
      });
    } else if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(endereco).then(function () {
        partilhaAviso.textContent = frase('copiado');
      }, copiaAMao);
    } else {
      copiaAMao();
    }
  });

  // The save control: the run's .vimba as a download (the desktop game plays it).
  salvar.addEventListener('click', function () {
    if (!arquivoDaPartida) return;
    var url = URL.createObjectURL(new Blob([arquivoDaPartida], { type: 'application/x-space-vimba-replay' }));
    var ancora = document.createElement('a');
    ancora.href = url;
    ancora.download = 'space-vimba.vimba';
    ancora.hidden = true;
    document.body.appendChild(ancora);
    ancora.click();
    ancora.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  });

  // At load: the run the address carries, or the reason it cannot be watched; and the record's.
  // A damaged or hostile link is refused as soon as that shows (link.js), never inflated whole.
  var marca = location.hash;
  if (marca.indexOf(link.MARCA) === 0) {
    link.decodifica(marca.slice(link.MARCA.length)).then(function (b) {
      doLink = { nome: 'link.vimba', bytes: b };
      mostraInicio();
    }, function () {
      avisoLink.textContent = frase('link_ruim');
      avisoLink.hidden = false;
    });
  }
  mostraRecorde();
  // A link pasted into the address of this open page: the page starts again with its run.
  window.addEventListener('hashchange', function () {
    if (location.hash.indexOf(link.MARCA) === 0 && corpo.dataset.estado !== 'jogando') location.reload();
  });

  P.partilha = {
    doLink: function () { return doLink; },
    limpa: limpa,
    fim: fim
  };
})();
