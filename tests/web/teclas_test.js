// The keys in the page, as in the Linux window: P pauses (the snake stays in its cells while the
// stars scroll) and resumes; the Down arrow (Up, where the field below is in the way) resumes and
// turns the snake, seen in the canvas by the colours of its segment image; Esc held ends the run
// with the exact end message (a first run in a fresh profile: the record message with the length
// reached). The arrows' key events do not scroll the page.
'use strict';
const a = require('./apoio');

const iguais = (p, s) => JSON.stringify(p) === JSON.stringify(s);
const texto = (celulas) => celulas.map((c) => c.join(',')).join(' ');

// { r, c0, c1 } when the snake lies in one row, whole and out of the entrance, its head (the
// right end: it runs right) in columns min to max; null otherwise.
function em_linha(celulas, min, max) {
  if (celulas.length < 5) return null;
  const r = celulas[0][1];
  const c0 = celulas[0][0];
  for (let i = 0; i < celulas.length; i++) {
    if (celulas[i][1] !== r || celulas[i][0] !== c0 + i) return null;
  }
  const c1 = celulas[celulas.length - 1][0];
  return c0 >= 1 && c1 >= min && c1 <= max ? { r, c0, c1 } : null;
}

// Pixels that show the stars' colour in one picture and not in the other.
function estrelas_movidas(q1, q2, c) {
  let n = 0;
  for (let i = 0; i < q1.rgba.length; i += 4) {
    const e1 = c.estrela.has((q1.rgba[i] << 16) | (q1.rgba[i + 1] << 8) | q1.rgba[i + 2]);
    const e2 = c.estrela.has((q2.rgba[i] << 16) | (q2.rgba[i + 1] << 8) | q2.rgba[i + 2]);
    if (e1 !== e2) n++;
  }
  return n;
}

a.teste(async () => {
  const c = a.cores();
  const url = await a.serve(a.SITE);
  const { navegador } = await a.abre_navegador();
  const pagina = await a.nova_pagina(navegador, url);
  await a.comeca(pagina);
  // Notes, after the page's own handlers, whether each arrow key event was kept from scrolling.
  await pagina.evaluate(() => {
    window.__vimbaSetas = [];
    window.__vimbaP = [];
    window.addEventListener('keydown', (e) => { if (e.key.startsWith('Arrow')) window.__vimbaSetas.push(e.defaultPrevented); });
    window.addEventListener('keydown', (e) => { if (e.code === 'KeyP') window.__vimbaP.push(['down', performance.now(), e.repeat]); }, true);
    window.addEventListener('keyup', (e) => { if (e.code === 'KeyP') window.__vimbaP.push(['up', performance.now()]); }, true);
  });
  const p_visto = async () => JSON.stringify(await pagina.evaluate(() => window.__vimbaP.slice(-4).map((x) => [x[0], Math.round(x[1]), x[2]])));

  // Two pictures 400 ms apart: the snake's cells in each, and the pictures.
  const dois = async (ms = 400) => {
    const q1 = await a.quadro(pagina);
    await a.espera(ms);
    const q2 = await a.quadro(pagina);
    return { q1, q2, c1: a.cobra(q1, c), c2: a.cobra(q2, c) };
  };
  // A tap of P: down and up at once, which the controls keep for a frame; a hold timed in Node
  // could pass the 200 ms after which a held P toggles again.
  const aperta_p = () => a.toque(pagina, 'p');
  // Waits up to 10 s for two pictures showing the snake standing (same cells, not empty) or
  // running; the pair, or null. `sumiu` is set when a picture showed no snake (out of sight).
  let sumiu = false;
  const espera_cobra = (para, ms = 400) => a.ate(async () => {
    const d = await dois(ms);
    if (!d.c1.length || !d.c2.length) sumiu = true;
    const parada = d.c1.length > 0 && iguais(d.c1, d.c2);
    return parada === para ? d : null;
  });

  let virou = false;
  let motivo = '';
  for (let tentativa = 1; tentativa <= 5 && !virou; tentativa++) {
    // The snake running right along one row, whole and in the open, its head a little further
    // right at each try, and far from the right wall.
    let linha = null;
    const limite = Date.now() + 20000;
    while (!linha && Date.now() < limite) {
      linha = em_linha(a.cobra(await a.quadro(pagina), c), 3 * tentativa + 2, 3 * tentativa + 7);
    }
    if (!linha) a.falha('the snake was never seen running along a row');

    // P: the snake stays in its cells while the stars go on scrolling.
    await aperta_p();
    const parada = await espera_cobra(true);
    if (!parada) a.falha(`P did not pause the game: the snake was not seen standing within 10 s (P in the page: ${await p_visto()}; out of sight: ${sumiu})`);
    const movidas = estrelas_movidas(parada.q1, parada.q2, c);
    if (movidas <= 100) a.falha(`the stars stood still while paused (${movidas} pixels changed)`);

    // Down where the head has five free cells below it, else Up where it has five above: no wall,
    // no portal near. (Each try runs along the entrance's row, a new life after the last one met
    // the wall, and the portal stays where it was: one lying below that row would spoil every
    // try that only went down.)
    const onde = em_linha(parada.c1, 1, 30);
    const portal = a.celulas(parada.q1, c.portal, 1);
    const perto = (x, y) => portal.some(([px, py]) => Math.abs(px - x) <= 2 && Math.abs(py - y) <= 2);
    const livre = (dy) => {
      if (!onde || onde.r + 5 * dy < 1 || onde.r + 5 * dy > 22) return false;
      for (let k = 1; k <= 5; k++) if (perto(onde.c1, onde.r + dy * k)) return false;
      return true;
    };
    const dy = livre(1) ? 1 : livre(-1) ? -1 : 0;
    const seta = dy > 0 ? 'Down' : 'Up';
    // A try is spoilt, and another made (five in all, each counted), only where the field is in
    // the way: no clear stretch below or above the head, or the snake gone into a portal. A lost
    // key fails.
    if (!dy) {
      motivo = `no clear stretch below or above the head (${texto(parada.c1)})`;
      console.log(`try ${tentativa} spoilt: ${motivo}`);
      await aperta_p();
      if (!(await espera_cobra(false))) a.falha('P did not resume the game');
      continue;
    }

    // The arrow ends the pause and turns the head; P soon after stops the snake again. The arrow
    // is held 100 ms (an arrow has no toggle a hold could repeat); P is a tap.
    await a.segura(pagina, `Arrow${seta}`, 100);
    await a.espera(60);
    await aperta_p();
    sumiu = false;
    const virada = await espera_cobra(true, 300);
    if (!virada) a.falha(`the snake was not seen stopped within 10 s of ${seta} and P: a key was lost`);
    if (sumiu) {
      // Into a portal: P is kept through the transit and stops the snake once it is out.
      motivo = `the snake went out of sight after ${seta}`;
      console.log(`try ${tentativa} spoilt: ${motivo}`);
      await aperta_p();
      if (!(await espera_cobra(false))) a.falha('P did not resume the game');
      continue;
    }
    if (iguais(virada.c1, parada.c1)) a.falha(`${seta} did not resume the game`);
    // Three or more cells in the head's column, reaching at least two rows past the old row.
    const coluna = virada.c1.filter(([x, y]) => x === onde.c1 && (y - onde.r) * dy >= 0);
    if (coluna.length < 3 || !coluna.some(([, y]) => (y - onde.r) * dy >= 2)) {
      a.falha(`${seta} did not turn the snake: it stood at row ${onde.r}, columns ${onde.c0}-${onde.c1}, ` +
        `and then at ${texto(virada.c1)}`);
    }
    console.log(`${seta} turned the snake at row ${onde.r}, column ${onde.c1} (try ${tentativa})`);
    virou = true;

    // P resumes: the snake moves on.
    await aperta_p();
    if (!(await espera_cobra(false, 300))) a.falha(`P did not resume the game: the snake stays at ${texto(virada.c1)}`);
  }
  if (!virou) a.falha(`five tries and no turn seen; the last: ${motivo}`);

  // The arrow's key events had their default action (scrolling) cancelled by the page.
  const setas = await pagina.evaluate(() => window.__vimbaSetas);
  if (!setas.length || setas.some((cancelada) => !cancelada)) a.falha(`arrow key events left to scroll the page: ${setas}`);

  // Esc held ends the run: a first run, so the record message with the length reached.
  await a.segura_ate_fim(pagina, 'Escape');
  const mensagem = await pagina.$eval('#mensagem', (e) => e.textContent);
  const m = /^Voce quebrou um novo recorde !! {2}\n\n O tamanho maximo agora e' {2}(\d+)\. {3}$/.exec(mensagem);
  if (!m || +m[1] < 5 || (m[1] - 5) % 4 !== 0) a.falha(`end message: ${JSON.stringify(mensagem)}`);
  const visivel = await pagina.$eval('#mensagem', (e) => e.getClientRects().length > 0);
  if (!visivel) a.falha('the end message is not shown');
  const botao = await pagina.$('#de-novo');
  if (!botao || !(await botao.evaluate((e) => e.getClientRects().length > 0))) a.falha('no play-again button shown');
  console.log(`Esc ended the run: ${JSON.stringify(mensagem)}`);
});
