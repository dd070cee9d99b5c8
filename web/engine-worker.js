// The engine in a Web Worker, driven over UCI text messages.
//
// From the page: a string is one UCI command line (without its line end);
// {book: {name, bytes}} stores a Polyglot book file (an ArrayBuffer) in the
// worker's files and answers {bookStored: path}, which the page then names
// with "setoption name BookFile value PATH".
// To the page: {started: {threads}} once the engine runs, then each line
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

const threads = self.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
const script = threads ? 'quorvel-threads.js' : 'quorvel-single.js';

function fail(text) {
  postMessage({failed: String(text)});
}

self.Module = {
  print: (line) => postMessage(line),
  printErr: (line) => console.warn('quorvel:', line),
  onRuntimeInitialized: () => postMessage({started: {threads}}),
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
