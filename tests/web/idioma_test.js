// The page in the browser's language, in each engine: under an English and a Brazilian
// Portuguese browser (and one that prefers German, then Portuguese) the page's lang attribute, its
// texts and buttons' names (the start screen's tables and daily control too, and the default
// name a first run's question offers), the sound button's words and its icon (an SVG of the
// page's own, not an emoji), the manifest it links, and the game's own end message all speak the
// same language.
'use strict';
const a = require('./apoio');
const motores = require('./motores');

const ESPERADO = {
  en: {
    lang: 'en', inicio: /Press a key or click Play[\s\S]*Daily run[\s\S]*Top ten[\s\S]*No runs yet\./, nome: 'Player', barra: /steer · P pause · M sound · Esc \(hold\) quit/,
    sair: 'Quit', cheia: 'Full screen', tela: 'Space Vimba: the game', som: 'Sound on', manifesto: 'manifest-en.webmanifest',
    fim: /^You broke a new record !! {2}\n\n The maximum length is now {2}(\d+)\. {3}$/,
  },
  pt: {
    lang: 'pt-BR', inicio: /Tecle ou clique em Jogar[\s\S]*Partida diária[\s\S]*Os dez melhores[\s\S]*Nenhuma partida ainda\./, nome: 'Jogador', barra: /guiar · P pausa · M som · Esc \(segurar\) sair/,
    sair: 'Terminar', cheia: 'Tela cheia', tela: 'Space Vimba: o jogo', som: 'Som ligado', manifesto: 'manifest.webmanifest',
    fim: /^Voce quebrou um novo recorde !! {2}\n\n O tamanho maximo agora e' {2}(\d+)\. {3}$/,
  },
};

a.teste(async () => {
  const url = await a.serve(a.SITE);
  // browser's languages | the page's language. WebKitGTK takes one language from the locale.
  const casos = [['en-US', 'en'], ['pt-BR', 'pt']];
  if (motores.MOTOR !== 'webkit') casos.push(['de-DE,pt-BR', 'pt'], ['fr-FR', 'en']);
  for (const [lingua, idioma] of casos) {
    const e = ESPERADO[idioma];
    process.env.VIMBA_LINGUA = lingua;
    const { navegador } = await a.abre_navegador();
    const pagina = await a.nova_pagina(navegador, url);
    // The start screen's tables, read from the storage as the page loads.
    await pagina.waitForFunction(() => !!document.querySelector('#tabelas-inicio table'), { timeout: 30000, polling: 50 });
    const visto = await pagina.evaluate(() => ({
      linguas: (navigator.languages || [navigator.language]).join(','),
      lang: document.documentElement.lang,
      inicio: document.getElementById('inicio').innerText,
      barra: document.getElementById('barra').innerText,
      sair: document.getElementById('sair').textContent,
      cheia: document.getElementById('tela-cheia').textContent,
      tela: document.getElementById('tela').getAttribute('aria-label'),
    }));
    const onde = `${lingua} (the browser says ${visto.linguas})`;
    console.log(`${onde}: ${JSON.stringify(visto)}`);
    if (visto.lang !== e.lang) a.falha(`${onde}: lang="${visto.lang}"`);
    if (!e.inicio.test(visto.inicio)) a.falha(`${onde}: start screen ${JSON.stringify(visto.inicio)}`);
    if (!e.barra.test(visto.barra)) a.falha(`${onde}: keys line ${JSON.stringify(visto.barra)}`);
    for (const k of ['sair', 'cheia', 'tela']) if (visto[k] !== e[k]) a.falha(`${onde}: ${k} is ${JSON.stringify(visto[k])}`);

    await a.comeca(pagina);
    // The sound button once the game has told its state: the words, and an icon from the page's
    // files that has loaded (no emoji left in the label).
    await pagina.waitForFunction(() => !document.getElementById('som').hidden, { timeout: 30000, polling: 50 });
    await pagina.waitForFunction(() => {
      const i = document.querySelector('#som img');
      return !!(i && i.complete && i.naturalWidth > 0);
    }, { timeout: 30000, polling: 50 });
    const som = await pagina.evaluate(() => {
      const b = document.getElementById('som');
      const i = b.querySelector('img');
      return { texto: b.textContent, icone: i.getAttribute('src'), alt: i.getAttribute('alt') };
    });
    if (som.texto !== e.som || som.icone !== 'som-ligado.svg' || som.alt !== '') {
      a.falha(`${onde}: sound button ${JSON.stringify(som)}`);
    }
    // The manifest in the page's language, linked once the downloads are in.
    await pagina.waitForFunction(() => !!document.querySelector('link[rel=manifest]'), { timeout: 60000, polling: 100 });
    const manifesto = await pagina.evaluate(() => {
      const l = document.querySelector('link[rel=manifest]');
      return fetch(l.href).then((r) => r.json()).then((m) => ({ href: l.getAttribute('href'), lang: m.lang }));
    });
    if (manifesto.href !== e.manifesto || manifesto.lang !== e.lang) a.falha(`${onde}: manifest ${JSON.stringify(manifesto)}`);

    // The game's end message in the page's language.
    await a.segura_ate_fim(pagina, 'Escape');
    const mensagem = await pagina.$eval('#mensagem', (el) => el.textContent);
    if (!e.fim.test(mensagem)) a.falha(`${onde}: end message ${JSON.stringify(mensagem)}`);
    const deNovo = await pagina.$eval('#de-novo', (el) => el.textContent);
    // A first run enters the table: its name asked, pre-filled with the default in the page's language.
    const nome = await pagina.evaluate(() => [document.getElementById('pede-nome').hidden, document.getElementById('nome').value]);
    if (nome[0] || nome[1] !== e.nome) a.falha(`${onde}: the name asked after a first run: ${JSON.stringify(nome)}`);
    console.log(`${onde}: sound button "${som.texto}" with ${som.icone}, ${manifesto.href}, ` +
      `end ${JSON.stringify(mensagem)}, "${deNovo}"`);
    await a.fecha_navegador(navegador);
  }
});
