// The page away: another tab brought to the front hides the game's page, which pauses the run
// (the game's own pause: back on the page the snake stays in its cells until an arrow), stops the
// sound until the page is back, and has the record reached so far in IndexedDB at once (a first
// run in a fresh profile: the snake's length, with no run ended); the screen's wake lock follows
// (let go while hidden and while the game stays paused). Chromium only (the hidden page comes from
// a second tab in front).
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
  const pagina = await a.nova_pagina(navegador);
  // A stand-in screen wake lock that keeps what the page asks of it: held while a run is played,
  // let go while the page is hidden and while the run stays paused.
  await pagina.evaluateOnNewDocument(() => {
    window.vigilia = { pedidos: 0, acesa: false };
    Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: { request: () => {
      window.vigilia.pedidos++;
      window.vigilia.acesa = true;
      const trava = new EventTarget();
      trava.release = () => {
        if (window.vigilia.acesa) { window.vigilia.acesa = false; trava.dispatchEvent(new Event('release')); }
        return Promise.resolve();
      };
      return Promise.resolve(trava);
    } } });
  });
  await pagina.goto(url, { waitUntil: 'load' });
  await a.comeca(pagina);
  const vigilia = () => pagina.evaluate(() => window.vigilia);
  // The game tells the page of its pause (Module.vimbaPausa) when its build has that call.
  const jogoAvisaPausa = await pagina.evaluate(async () => (await (await fetch('vimba.js')).text()).includes('vimbaPausa'));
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
  if (!(await vigilia()).acesa) a.falha('no screen wake lock held while the run is played');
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
  if ((await vigilia()).acesa) a.falha('the screen wake lock still held while the page is hidden');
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
  const v = await vigilia();
  if (v.acesa) a.falha(`back on the page with the run paused, the screen wake lock was asked for again (${v.pedidos} requests)`);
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
  if (jogoAvisaPausa && !await a.ate(async () => (await vigilia()).acesa, 5)) a.falha('the run resumed, and no screen wake lock held');
  console.log(`the screen wake lock: ${(await vigilia()).pedidos} requests; ` +
    (jogoAvisaPausa ? 'held again once the run resumed' : 'this build of the game does not tell the page of its pause'));
});
