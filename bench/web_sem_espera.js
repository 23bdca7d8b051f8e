// Pre-js of the frame benchmark's Node build: a zero-length sleep (the library's rest(0), which
// the frame's closing rest makes once without the timer) hands control to Node's event loop with
// setImmediate instead of setTimeout, whose shortest wait is a whole millisecond: the figure is
// then the frame's work and the yield itself, not Node's timer granularity.
(function () {
  const espera = globalThis.setTimeout;
  globalThis.setTimeout = function (funcao, ms, ...resto) {
    if (!ms) return setImmediate(funcao, ...resto);
    return espera(funcao, ms, ...resto);
  };
})();
