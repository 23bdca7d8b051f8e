// Runs before each test program under Node (NODERAWFS: the host's own files).
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  // The C environment is Node's own (Emscripten's default is a fixed stand-in), so the test's
  // folders and ctest's variables reach getenv.
  for (const nome of Object.keys(process.env)) ENV[nome] = process.env[nome];
  // fsync in an ASYNCIFY build asks the file's mount whether it syncs; the host's files opened
  // through NODERAWFS have no mount. Node writes them straight through, so there is nothing to sync.
  const abre = FS.open;
  FS.open = function () {
    const arquivo = abre.apply(this, arguments);
    if (arquivo && arquivo.node && !arquivo.node.mount) arquivo.node.mount = { type: {} };
    return arquivo;
  };
}]);
