// The runner under Node.js sees the host's environment (XDG_DATA_HOME and the like), as the
// native one does; Emscripten otherwise gives a program an environment of its own.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  Object.assign(ENV, process.env);
}]);
