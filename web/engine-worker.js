// The engine in a Web Worker, driven over UCI text messages.
//
// From the page: a string is one UCI command line (without its line end);
// {book: {name, bytes}} stores a Polyglot book file (an ArrayBuffer) in the
// worker's files and answers {bookStored: path}, which the page then names
// with "setoption name BookFile value PATH".
// To the page: {started: {threads, oneThreadReason}} once the engine runs, then each line
// the engine writes as a string; {failed: text} when it cannot run.
//
// Where the page is cross-origin isolated the build with threads runs: its
// input queue is shared memory, which the search's poll reads while it
// thinks. Elsewhere the one-thread build runs, whose poll lets this
// worker's message loop deliver the page's lines while it thinks.
//
// The threads build starts a Web Worker for each of the engine's threads,
// and each would load the engine's script and the threads' script again.
// This worker fetches both once and hands the threads copies in memory.
'use strict';

// The threads build also needs WebAssembly SIMD: this smallest module
// with a SIMD instruction is valid only where the browser has it.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10,
  1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
const isolated = self.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
const simd = typeof WebAssembly === 'object' && WebAssembly.validate(SIMD_PROBE);
const threads = isolated && simd;
// Why the one-thread build runs, for the page to say.
const oneThreadReason = threads ? '' : isolated ? 'the browser has no WebAssembly SIMD' : 'the page is not cross-origin isolated';
const script = threads ? 'quorvel-threads.js' : 'quorvel-single.js';

function fail(text) {
  postMessage({failed: String(text)});
}

self.Module = {
  print: (line) => postMessage(line),
  printErr: (line) => console.warn('quorvel:', line),
  onRuntimeInitialized: () => postMessage({started: {threads, oneThreadReason}}),
  onAbort: (what) => fail('the engine stopped: ' + what),
  // The engine runs for the life of the page.
  noExitRuntime: true,
};

self.onmessage = (event) => {
  const data = event.data;
  if (typeof data === 'string') {
    Module.sendInput(data + '\n');
  } else if (data && data.book) {
    try {
      const folder = '/books';
      if (!Module.FS.analyzePath(folder).exists) Module.FS.mkdir(folder);
      const path = folder + '/' + data.book.name;
      Module.FS.writeFile(path, new Uint8Array(data.book.bytes));
      postMessage({bookStored: path});
    } catch (error) {
      postMessage({bookStored: null, error: String(error)});
    }
  }
};

async function fetchBlob(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
  return response.blob();
}

async function load() {
  if (!threads) {
    importScripts(script);
    return;
  }
  const [engineScript, threadScript] = await Promise.all([fetchBlob(script), fetchBlob('quorvel-threads.worker.js')]);
  const threadUrl = URL.createObjectURL(threadScript);
  Module.mainScriptUrlOrBlob = engineScript;
  Module.locateFile = (path, prefix) => (path.endsWith('.worker.js') ? threadUrl : prefix + path);
  importScripts(URL.createObjectURL(engineScript));
}

load().catch((error) => fail('cannot load ' + script + ': ' + error));
