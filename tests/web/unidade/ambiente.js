// Runs before the test program: the C environment is Node's own (Emscripten's default is a fixed
// stand-in), so the test's folders and ctest's variables reach getenv.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  for (const nome of Object.keys(process.env)) ENV[nome] = process.env[nome];
}]);
