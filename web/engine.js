// The page's side of the engine worker (engine-worker.js): starts it, sends
// UCI lines and hands each line the engine writes to the listener.
export class Engine {
  // onLine(text) gets each line of the engine; onStarted({threads, oneThreadReason}) once it
  // runs; onFailed(text) when it cannot.
  constructor({onLine, onStarted, onFailed}) {
    this.worker = new Worker('engine-worker.js');
    this.onBookStored = null;
    this.worker.onmessage = (event) => {
      const data = event.data;
      if (typeof data === 'string') onLine(data);
      else if (data.started) onStarted(data.started);
      else if (data.failed) onFailed(data.failed);
      else if ('bookStored' in data && this.onBookStored) this.onBookStored(data.bookStored, data.error);
    };
    this.worker.onerror = (event) => onFailed(event.message || 'the engine worker failed');
  }

  send(line) {
    this.worker.postMessage(line);
  }

  // Stores a book file in the worker; resolves to its path there.
  storeBook(name, bytes) {
    return new Promise((resolve, reject) => {
      this.onBookStored = (path, error) => (path ? resolve(path) : reject(new Error(error)));
      this.worker.postMessage({book: {name, bytes}}, [bytes]);
    });
  }
}
