// The JavaScript half of base/platform_emscripten.cpp: the engine's
// standard input. Module.sendInput(text) queues text (a command line with
// its line end) for the engine, Module.endInput() ends its input; under
// node, node's standard input is read into the same queue.
//
// This runs first in the engine's script, before emscripten's own code has
// set its variables; the threads of the threads build run it too, and leave
// the input to the first one.
if (!Module['ENVIRONMENT_IS_PTHREAD']) {
  (function () {
    var onNode = typeof process === 'object' && typeof process.versions === 'object' &&
        typeof process.versions.node === 'string';
    var early = [];  // input that came before the engine could take it
    var ready = false;

    function queueBytes(bytes) {
      if (bytes === null) {
        Module['_QueueStandardInput'](0, -1);
        return;
      }
      if (bytes.length === 0) return;
      var at = Module['_malloc'](bytes.length);
      if (!at) return;
      // A fresh view: the memory may have grown on another thread.
      new Uint8Array(wasmMemory.buffer, at, bytes.length).set(bytes);
      Module['_QueueStandardInput'](at, bytes.length);
      Module['_free'](at);
    }

    function queue(bytes) {
      if (ready) queueBytes(bytes);
      else early.push(bytes);
    }

    Module['sendInput'] = function (text) {
      queue(new TextEncoder().encode(text));
    };
    Module['endInput'] = function () {
      queue(null);
    };

    var initialized = Module['onRuntimeInitialized'];
    Module['onRuntimeInitialized'] = function () {
      ready = true;
      early.forEach(queueBytes);
      early = [];
      if (initialized) initialized();
    };

    if (onNode) {
      // node's fetch takes no file names: the .wasm beside the script is
      // read here instead.
      if (!Module['wasmBinary'])
        Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
      process.stdin.on('data', function (chunk) {
        queue(new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.length));
      });
      process.stdin.on('end', function () {
        queue(null);
      });
    }
  })();
}
