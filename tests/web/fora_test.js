// The page away: another tab brought to the front hides the game's page, which pauses the run
// (the game's own pause: back on the page the snake stays in its cells until an arrow), stops the
// sound until the page is back, and has the record reached so far in IndexedDB at once (a first
// run in a fresh profile: the snake's length, with no run ended). Chromium only (the hidden page
// comes from a second tab in front).
'use strict';
const a = require('./apoio');

// The stored record file's text (vimba.hi in the page's storage), or null.
async function recorde_guardado(pagina) {
  const bytes = await a.guardado(pagina, 'vimba.hi');
  return bytes && Buffer.from(bytes).toString();
}

a.teste(async () => {
  const c = a.cores();
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador, url);
  await a.comeca(pagina);
  const som = () => pagina.evaluate(() => (window.vimbaSom ? window.vimbaSom.amostras : 0));
  const cobra = async () => a.cobra(await a.quadro(pagina), c);
  const iguais = (p, s) => JSON.stringify(p) === JSON.stringify(s);

  // The snake whole on the field and moving, the sound playing.
  let visto = false;
  for (const limite = Date.now() + 20000; Date.now() < limite && !visto;) {
    const c1 = await cobra();
    await a.espera(200);
    const c2 = await cobra();
    visto = c1.length >= 5 && c2.length >= 5 && !iguais(c1, c2);
  }
  if (!visto) a.falha('the snake was never seen whole and moving');
  if (await recorde_guardado(pagina) !== null) a.falha('a record stored before the page was ever hidden');
  const s0 = await som();

  // Another tab in front: the page is hidden.
  const outra = await navegador.newPage();
  await outra.bringToFront();
  if (!(await pagina.evaluate(() => document.hidden))) a.falha('the page is not hidden behind the other tab');
  let texto = null;
  for (const limite = Date.now() + 5000; Date.now() < limite && texto === null; await a.espera(100)) {
    texto = await recorde_guardado(pagina);
  }
  if (texto === null || !/^\d+$/.test(texto) || +texto < 5) a.falha(`the record so far is not in IndexedDB: ${JSON.stringify(texto)}`);
  console.log(`hidden: the record so far stored (${texto})`);
  // The sound stopped: the count of frames mixed seen standing over 300 ms within 5 s, and
  // still standing 600 ms later.
  const s1 = await a.ate(async () => {
    const antes = await som();
    await a.espera(300);
    return (await som()) === antes ? { antes } : null;
  }, 5);
  if (!s1) a.falha('the sound went on while hidden: frames still mixed after 5 s');
  await a.espera(600);
  const s2 = await som();
  if (s2 !== s1.antes) a.falha(`sound went on while hidden: ${s1.antes} then ${s2} frames mixed`);
  if (!(s1.antes > s0)) a.falha(`no sound mixed before the page was hidden (${s0}, ${s1.antes})`);

  // Back: the game paused (the snake stays while time passes), the sound back.
  await pagina.bringToFront();
  await outra.close();
  // Paused: two pictures 500 ms apart show the snake in the same cells (a running snake moves a
  // cell every 60 ms), seen within 10 s.
  let visto_por_ultimo = [];
  const parada = await a.ate(async () => {
    const p1 = await cobra();
    await a.espera(500);
    const p2 = await cobra();
    visto_por_ultimo = [p1, p2];
    return p1.length && iguais(p1, p2);
  });
  if (!parada) {
    a.falha(`the run did not pause: the snake at ${visto_por_ultimo[0].join(' ')}, then ${visto_por_ultimo[1].join(' ')}`);
  }
  // The sound back: frames mixed again within 5 s.
  const s3 = await som();
  if (!(await a.ate(async () => { await a.espera(100); return (await som()) > s3; }, 5))) {
    a.falha('the sound did not come back with the page');
  }

  // P resumes, as after the game's own pause: a tap, and the snake seen moving within 10 s.
  await a.toque(pagina, 'p');
  const anda = await a.ate(async () => {
    const m1 = await cobra();
    await a.espera(300);
    return !iguais(m1, await cobra());
  });
  if (!anda) a.falha('P did not resume the run');
});
