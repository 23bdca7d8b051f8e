// The tables of the ten best runs (vimba.tab, beside the record): the file read and written, two
// writers' files merged, the all-time and daily tables, and the rules of a player's name. The same
// rules as the game's own reader; nothing of the page, so the same file runs under Node
// (tests/web/pagina_unidade.js).
//
// The file: UTF-8, LF line ends; the first line "space-vimba tabelas 1", then lines of
// TAB-separated fields, the first a tag:
//   nome     NAME                                     the last name used (at most one line)
//   partida  INICIO TIPO DIA TAMANHO COMIDAS SEGUNDOS NAME REPLAY
// INICIO the run's start, UTC (YYYY-MM-DDTHH:MM:SSZ); TIPO livre or diaria; DIA the daily run's
// UTC day (YYYY-MM-DD), '-' for a free run; REPLAY its .vimba in standard base64 (its identity).
(function (raiz) {
  'use strict';
  var CABECA = 'space-vimba tabelas 1';
  var NOME_MAXIMO = 12;      // code points
  var TAMANHO_TABELA = 10;
  var DIAS_GUARDADOS = 30;   // a daily table is kept while its day is one of the last 30 (today's too)
  var DIA_MS = 86400000;
  var LINHAS_MAXIMAS = 4096;          // a longer file is damaged (a writer keeps some 310 runs)
  var NUMERO_MAXIMO = 1000000000;     // a count above this is damaged
  var BYTES_MAXIMOS = 16 << 20;       // a larger file is damaged (the game's largest replay)

  // Whether a code point may be in a name: ASCII letters and digits, space . - _ ', and the Latin
  // letters of U+00C0..U+017F less the signs × and ÷.
  function permitido(c) {
    return (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5a) || (c >= 0x61 && c <= 0x7a) ||
      c === 0x20 || c === 0x2e || c === 0x2d || c === 0x5f || c === 0x27 ||
      (c >= 0xc0 && c <= 0x17f && c !== 0xd7 && c !== 0xf7);
  }

  // A name as it may be kept: every other code point dropped (controls, bidirectional marks and
  // overrides, emoji, combining marks...), the spaces at either end taken off, cut to 12 code
  // points (and a space the cut leaves at the end taken off too, so that a cleaned name is always
  // valid); may come out empty.
  function limpaNome(s) {
    var fora = [];
    for (var c of String(s)) if (permitido(c.codePointAt(0))) fora.push(c);
    var t = fora.join('').replace(/^ +| +$/g, '');
    return Array.from(t).slice(0, NOME_MAXIMO).join('').replace(/ +$/, '');
  }

  function nomeValido(s) { return typeof s === 'string' && s.length > 0 && limpaNome(s) === s; }

  function nomePadrao(idioma) { return idioma === 'en' ? 'Player' : 'Jogador'; }

  function dois(n) { return (n < 10 ? '0' : '') + n; }

  // The UTC day of a time (ms), YYYY-MM-DD.
  function diaUTC(ms) {
    var d = new Date(ms);
    return d.getUTCFullYear() + '-' + dois(d.getUTCMonth() + 1) + '-' + dois(d.getUTCDate());
  }

  // A time (ms) as the file writes a run's start.
  function instanteUTC(ms) {
    var d = new Date(Math.floor(ms / 1000) * 1000);
    return d.toISOString().replace(/\.\d{3}Z$/, 'Z');
  }

  // The next UTC midnight after a time (ms), in ms.
  function proximaMeiaNoite(ms) { return (Math.floor(ms / DIA_MS) + 1) * DIA_MS; }

  // A day n days after (or before) another, both YYYY-MM-DD.
  function somaDias(dia, n) { return diaUTC(Date.parse(dia + 'T00:00:00Z') + n * DIA_MS); }

  var RE_DIA = /^(\d{4})-(\d{2})-(\d{2})$/;
  var RE_INICIO = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})Z$/;
  var RE_NUMERO = /^(?:0|[1-9]\d{0,9})$/;
  var RE_BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

  // Whether the date (and time) fields name a real day and time: no 31 February, no 24:00.
  function dataValida(m, hora) {
    var a = +m[1], me = +m[2], d = +m[3];
    var t = Date.UTC(a, me - 1, d, hora ? +m[4] : 0, hora ? +m[5] : 0, hora ? +m[6] : 0);
    var x = new Date(t);
    return a >= 1970 && x.getUTCFullYear() === a && x.getUTCMonth() === me - 1 && x.getUTCDate() === d &&
      (!hora || (x.getUTCHours() === +m[4] && x.getUTCMinutes() === +m[5] && x.getUTCSeconds() === +m[6]));
  }

  // Standard base64 as the game writes it: whole groups, padding only at the end, and the bits
  // the padding leaves unused zero (so a replay has one text only, its identity).
  function base64Valido(s) {
    if (!s || !RE_BASE64.test(s)) return false;
    var ALFABETO = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
    if (/==$/.test(s)) return (ALFABETO.indexOf(s.charAt(s.length - 3)) & 15) === 0;
    if (/=$/.test(s)) return (ALFABETO.indexOf(s.charAt(s.length - 2)) & 3) === 0;
    return true;
  }

  function falha(motivo, linha) {
    var e = new Error('vimba.tab: ' + motivo + (linha ? ' (line ' + linha + ')' : ''));
    e.motivo = motivo;
    return e;
  }

  // A file's text read: { nome (null when it has none; the last name line when several),
  // partidas: [{ inicio, tipo, dia, tamanho, comidas, segundos, nome, replay }] }. Throws (an
  // Error whose motivo says why) when the file is damaged; a run found twice counts once. (The
  // game also reads each replay and refuses a file whose replay is not of its line's kind and day;
  // the page keeps replays opaque.)
  function le(texto) {
    var linhas = String(texto).split('\n');
    if (linhas[linhas.length - 1] === '') linhas.pop();
    if (linhas.length > LINHAS_MAXIMAS) throw falha('linhas');
    if (linhas[0] !== CABECA) throw falha('cabeca', 1);
    var t = { nome: null, partidas: [] }, vistas = {};
    for (var i = 1; i < linhas.length; i++) {
      var f = linhas[i].split('\t');
      if (f[0] === 'nome') {
        if (f.length !== 2) throw falha('campos', i + 1);
        if (!nomeValido(f[1])) throw falha('nome', i + 1);
        t.nome = f[1];
      } else if (f[0] === 'partida') {
        if (f.length !== 9) throw falha('campos', i + 1);
        var m = RE_INICIO.exec(f[1]);
        if (!m || !dataValida(m, true)) throw falha('inicio', i + 1);
        if (f[2] !== 'livre' && f[2] !== 'diaria') throw falha('tipo', i + 1);
        var d = RE_DIA.exec(f[3]);
        if (f[2] === 'livre' ? f[3] !== '-' : !d || !dataValida(d, false)) throw falha('dia', i + 1);
        for (var k = 4; k <= 6; k++) if (!RE_NUMERO.test(f[k]) || +f[k] > NUMERO_MAXIMO) throw falha('numero', i + 1);
        if (!nomeValido(f[7])) throw falha('nome', i + 1);
        if (!base64Valido(f[8])) throw falha('replay', i + 1);
        if (vistas[f[8]]) continue;
        vistas[f[8]] = true;
        t.partidas.push({ inicio: f[1], tipo: f[2], dia: f[3], tamanho: +f[4], comidas: +f[5], segundos: +f[6],
                          nome: f[7], replay: f[8] });
      } else {
        throw falha('etiqueta', i + 1);
      }
    }
    return t;
  }

  // Table order: the longest first, then the earlier run, then the replay's text.
  function ordem(x, y) {
    if (x.tamanho !== y.tamanho) return y.tamanho - x.tamanho;
    if (x.inicio !== y.inicio) return x.inicio < y.inicio ? -1 : 1;
    return x.replay < y.replay ? -1 : x.replay > y.replay ? 1 : 0;
  }

  // The all-time table: the ten first of all runs (daily ones too).
  function geral(t) { return t.partidas.slice().sort(ordem).slice(0, TAMANHO_TABELA); }

  // The daily table of a day (YYYY-MM-DD): the ten first of that day's daily runs.
  function diaria(t, dia) {
    return t.partidas.filter(function (p) { return p.tipo === 'diaria' && p.dia === dia; })
      .sort(ordem).slice(0, TAMANHO_TABELA);
  }

  // The runs a file keeps, today being hoje (YYYY-MM-DD): those in the all-time table, and those in
  // their day's table while that day is one of the last 30; the others go with their replays.
  function mantem(t, hoje) {
    var fica = {};
    geral(t).forEach(function (p) { fica[p.replay] = true; });
    var limite = somaDias(hoje, 1 - DIAS_GUARDADOS);
    var dias = {};
    t.partidas.forEach(function (p) { if (p.tipo === 'diaria' && p.dia >= limite) dias[p.dia] = true; });
    Object.keys(dias).forEach(function (d) { diaria(t, d).forEach(function (p) { fica[p.replay] = true; }); });
    return { nome: t.nome, partidas: t.partidas.filter(function (p) { return fica[p.replay]; }).sort(ordem) };
  }

  // The file's text, its runs in table order.
  function escreve(t) {
    var s = CABECA + '\n';
    if (t.nome !== null && t.nome !== undefined) s += 'nome\t' + t.nome + '\n';
    t.partidas.slice().sort(ordem).forEach(function (p) {
      s += ['partida', p.inicio, p.tipo, p.dia, p.tamanho, p.comidas, p.segundos, p.nome, p.replay].join('\t') + '\n';
    });
    return s;
  }

  // A writer's tables over the stored ones: every run of both, the stored one kept as it is where
  // both have it (a rename stored meanwhile is never undone), the writer's name line if it has
  // one; then what the keep rule keeps, today being hoje.
  function mescla(meu, guardado, hoje) {
    var todas = guardado.partidas.slice(), tem = {};
    todas.forEach(function (p) { tem[p.replay] = true; });
    meu.partidas.forEach(function (p) { if (!tem[p.replay]) { tem[p.replay] = true; todas.push(p); } });
    return mantem({ nome: meu.nome !== null ? meu.nome : guardado.nome, partidas: todas }, hoje);
  }

  // The run of a replay (its base64 text) renamed, and the name line set: a new object.
  function renomeia(t, replay, nome) {
    return { nome: nome, partidas: t.partidas.map(function (p) {
      return p.replay === replay ? Object.assign({}, p, { nome: nome }) : p;
    }) };
  }

  // Bytes in standard base64 with padding, as the file holds a replay.
  function base64(bytes) {
    if (typeof Buffer === 'function') return Buffer.from(bytes).toString('base64');
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function deBase64(texto) {
    if (typeof Buffer === 'function') return new Uint8Array(Buffer.from(texto, 'base64'));
    var s = atob(texto), b = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) b[i] = s.charCodeAt(i);
    return b;
  }

  // UTF-8 both ways, the file's bytes; a byte sequence that is not UTF-8 makes the file damaged.
  function deBytes(bytes) {
    if (bytes.length > BYTES_MAXIMOS) throw falha('grande');
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (e) {
      throw falha('utf8');
    }
  }
  function paraBytes(texto) { return new TextEncoder().encode(texto); }

  // The tab's vimba.tab over the stored one, as the storage's write-back does it (bytes or null on
  // either side): { escreve: the bytes to store, or null to leave what is stored; danificado: the
  // stored bytes to keep aside (they do not parse), or null }. A tab whose own file does not parse
  // writes nothing.
  function mesclaArquivo(local, guardado, hoje) {
    if (!local) return { escreve: null, danificado: null };
    var meu;
    try { meu = le(deBytes(local)); } catch (e) { return { escreve: null, danificado: null }; }
    var outro = null, danificado = null;
    if (guardado) {
      try { outro = le(deBytes(guardado)); } catch (e) { danificado = guardado; }
    }
    var texto = escreve(outro ? mescla(meu, outro, hoje) : mantem(meu, hoje));
    var bytes = paraBytes(texto);
    if (guardado && !danificado && bytes.length === guardado.length &&
        bytes.every(function (b, i) { return b === guardado[i]; })) bytes = null;
    return { escreve: bytes, danificado: danificado };
  }

  var tabelas = {
    CABECA: CABECA, NOME_MAXIMO: NOME_MAXIMO, TAMANHO_TABELA: TAMANHO_TABELA, DIAS_GUARDADOS: DIAS_GUARDADOS,
    permitido: permitido, limpaNome: limpaNome, nomeValido: nomeValido, nomePadrao: nomePadrao,
    diaUTC: diaUTC, instanteUTC: instanteUTC, proximaMeiaNoite: proximaMeiaNoite, somaDias: somaDias,
    le: le, escreve: escreve, ordem: ordem, geral: geral, diaria: diaria, mantem: mantem, mescla: mescla,
    renomeia: renomeia, base64: base64, deBase64: deBase64, deBytes: deBytes, paraBytes: paraBytes,
    mesclaArquivo: mesclaArquivo
  };
  if (typeof module === 'object' && module.exports) module.exports = tabelas;
  else (raiz.vimbaPagina = raiz.vimbaPagina || {}).tabelas = tabelas;
})(this);
