// The controls in the page: a gamepad (a page-side stand-in for navigator.getGamepads, connected
// only once the game runs) pauses with A, resumes with Start, steers with the D-pad and the left
// stick, and ends the run with Back held; S (WASD, by its place on the keyboard) resumes and
// steers; M and the speaker button mute the mixed sound and bring it back, the button showing the
// state; the muted choice is there at the next run.
'use strict';
const a = require('./apoio');

const texto = (celulas) => celulas.map((c) => c.join(',')).join(' ');
const iguais = (p, s) => texto(p) === texto(s);

a.teste(async () => {
  const c = a.cores();
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador);
  // The stand-in: no pad until the test connects one (window.__pad), in the standard mapping.
  await pagina.evaluateOnNewDocument(() => {
    window.__pad = null;
    navigator.getGamepads = () => [window.__pad];
  });
  await pagina.goto(url, { waitUntil: 'load' });
  await a.comeca(pagina);

  const conecta = () => pagina.evaluate(() => {
    window.__pad = { connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  });
  const poe_botao = (n, v) => pagina.evaluate((n, v) => { window.__pad.buttons[n] = { pressed: v, value: v ? 1 : 0 }; }, n, v);
  const poe_eixo = (n, v) => pagina.evaluate((n, v) => { window.__pad.axes[n] = v; }, n, v);
  // A button pressed for 80 ms: a frame and more, short of the pause's 200 ms guard (a busy
  // machine may hold up the browser's 4 ms interval that polls the pad).
  const botao = async (n) => { await poe_botao(n, true); await a.espera(80); await poe_botao(n, false); };
  const eixo = async (n, v) => { await poe_eixo(n, v); await a.espera(80); await poe_eixo(n, 0); };

  // The snake's cells in two pictures 400 ms apart; null when it moved (or is not seen).
  const parada = async () => {
    const c1 = a.cobra(await a.quadro(pagina), c);
    await a.espera(400);
    const c2 = a.cobra(await a.quadro(pagina), c);
    return c1.length && iguais(c1, c2) ? c1 : null;
  };
  const espera = async (estado, nome) => {
    for (let i = 0; i < 20; i++) {
      const p = await parada();
      if (estado === 'para' && p) return p;
      if (estado === 'anda' && !p) return null;
    }
    a.falha(`${nome}: the snake was not seen to ${estado}r`);
  };
  // Until the snake is whole on the field along one row (not turned since its life began), its
  // head in column 14 or before and no portal within two rows and six columns ahead of it: the
  // wall is a second away and the portal a third of one (P does nothing while the tail is in the entrance, and a snake
  // paused in the portal cannot be seen).
  const pronta = async () => {
    for (let i = 0; i < 100; i++) {
      const q = await a.quadro(pagina);
      const cs = a.cobra(q, c);
      if (cs.length < 5 || !cs.every(([x, y]) => x >= 1 && x <= 14 && y === cs[0][1])) continue;
      const [cx, r] = cs[cs.length - 1];
      if (!a.celulas(q, c.portal, 1).some(([x, y]) => y >= r - 2 && y <= r + 2 && x >= cx && x <= cx + 6)) return;
    }
    a.falha('the snake was never seen running free on the field');
  };

  await conecta();
  await pronta();
  await botao(0);
  await espera('para', 'A');
  await botao(9);
  await espera('anda', 'Start');
  console.log('pad connected after the start: A paused, Start resumed');

  // Each steering control from the pause: it resumes and turns the snake; A soon after stops it.
  // The turn shows as cells off the row it stood in, in its head's column; a snake beside the
  // portal spoils a try, five are given.
  const controles = [
    ['D-pad down', () => botao(13), 1],
    ['left stick up', () => eixo(1, -1), -1],
    ['S key', () => a.segura(pagina, 'KeyS', 5), 1],
  ];
  for (const [nome, aciona, sinal] of controles) {
    let virou = 0;
    let depois = [];
    for (let vez = 1; vez <= 5 && !virou; vez++) {
      await pronta();
      await botao(0);
      const antes = await espera('para', `${nome}: A`);
      const r0 = antes[0][1];
      const c0 = Math.max(...antes.map(([x]) => x));
      if (antes.every(([, y]) => y === r0)) {
        await aciona();
        await a.espera(120);
        await botao(0);
        depois = await espera('para', `${nome}: A after it`);
        const n = depois.filter(([x, y]) => x === c0 && (y - r0) * sinal > 0 && (y - r0) * sinal <= 5).length;
        if (n >= 2) virou = vez;
      }
      await botao(9);
      await espera('anda', `${nome}: Start`);
      if (!virou) await a.espera(500);
    }
    if (!virou) a.falha(`${nome} never turned the snake: last seen ${texto(depois)}`);
    console.log(`${nome} resumed and turned the snake (try ${virou})`);
  }

  // The sound: the loudest sample mixed over a second (window.vimbaSom, kept by the sound driver).
  const pico = async () => {
    await a.espera(300);
    await pagina.evaluate(() => { window.vimbaSom.pico = 0; });
    await a.espera(1000);
    return pagina.evaluate(() => window.vimbaSom.pico);
  };
  const botao_som = () => pagina.evaluate(() => {
    const b = document.getElementById('som');
    return b.hidden ? 'hidden' : b.getAttribute('aria-pressed');
  });
  if ((await pico()) < 1000) a.falha('the music is not heard before M');
  if ((await botao_som()) !== 'false') a.falha(`the speaker button does not show the sound on: ${await botao_som()}`);
  await a.segura(pagina, 'KeyM', 5);
  let p = await pico();
  if (p !== 0) a.falha(`M did not mute the sound (peak ${p})`);
  if ((await botao_som()) !== 'true') a.falha('the speaker button does not show the sound off after M');
  await pagina.click('#som');
  p = await pico();
  if (p < 1000) a.falha(`the speaker button did not bring the sound back (peak ${p})`);
  if ((await botao_som()) !== 'false') a.falha('the speaker button does not show the sound on after a click');
  await pagina.click('#som');
  p = await pico();
  if (p !== 0 || (await botao_som()) !== 'true') a.falha(`the speaker button did not mute (peak ${p})`);
  console.log('M and the speaker button muted and brought the sound back');

  // Back held ends the run; the next run starts muted.
  await poe_botao(8, true);
  await a.espera_estado(pagina, 'fim', 20);
  await poe_botao(8, false);
  await pagina.click('#de-novo');
  await a.espera_estado(pagina, 'jogando', 30);
  for (let i = 0; i < 50 && (await botao_som()) === 'hidden'; i++) await a.espera(100);
  if ((await botao_som()) !== 'true') a.falha(`the next run does not start muted: ${await botao_som()}`);
  p = await pico();
  if (p !== 0) a.falha(`the next run is not silent (peak ${p})`);
  console.log('Back ended the run; the next one started muted');
});
