// Serves the built page (build-web/) on localhost with the headers that make
// it cross-origin isolated (COOP and COEP), which the engine's build with
// threads needs for its shared memory. No framework: node's own http.
//
//   node web/serve.mjs [--port N] [--root DIR] [--no-isolation] [--log]
//
// DIR defaults to the folder of this script when the page lies beside it
// (the unpacked web archive), else build-web/.
// --no-isolation leaves the two headers out, as a plain static server
// would: the page then runs the engine's one-thread build.
// --log prints a line for each answer: method, path, status and body bytes.
//
// Every file goes out with an ETag and a Last-Modified date, and the
// browser asks again each time (no-cache): a request whose If-None-Match or
// If-Modified-Since still fits the file gets a 304 without a body, so a
// reload transfers only the files that changed.
import {createServer} from 'node:http';
import {existsSync} from 'node:fs';
import {readFile, stat} from 'node:fs/promises';
import {dirname, extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.map': 'application/json',
};

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(option('--root', existsSync(join(here, 'index.html')) ? here : 'build-web'));
const port = Number(option('--port', '8033'));
const isolated = !process.argv.includes('--no-isolation');
const logging = process.argv.includes('--log');

// The file's version as the browser sees it: size and time of change.
function entityTag(info) {
  return `W/"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
}

// Whether the browser's copy, as its request describes it, is the file's
// current version. If-None-Match wins over If-Modified-Since when both come.
function stillFresh(request, info, tag) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) return match.split(',').some((given) => given.trim() === tag || given.trim() === '*');
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(info.mtimeMs / 1000) * 1000 <= since;
}

async function answer(request, response) {
  const headers = {'Cache-Control': 'no-cache', 'Cross-Origin-Resource-Policy': 'same-origin'};
  if (isolated) {
    headers['Cross-Origin-Opener-Policy'] = 'same-origin';
    headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
  }
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {...headers, Allow: 'GET, HEAD'}).end();
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch (error) {
    response.writeHead(400, headers).end('bad address\n');
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) {
    response.writeHead(403, headers).end('outside the page\n');
    return;
  }
  try {
    const info = await stat(file);
    if (!info.isFile()) throw new Error('not a file');
    const tag = entityTag(info);
    headers['ETag'] = tag;
    headers['Last-Modified'] = info.mtime.toUTCString();
    if (stillFresh(request, info, tag)) {
      response.writeHead(304, headers).end();
      return;
    }
    const body = await readFile(file);
    headers['Content-Type'] = TYPES[extname(file)] || 'application/octet-stream';
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.bodyBytes = request.method === 'HEAD' ? 0 : body.length;
    response.end(request.method === 'HEAD' ? undefined : body);
  } catch (error) {
    response.writeHead(404, headers).end('not found\n');
  }
}

const server = createServer((request, response) => {
  if (logging) {
    response.on('finish', () => {
      console.log(`${request.method} ${request.url} ${response.statusCode} ${response.bodyBytes || 0}`);
    });
  }
  answer(request, response).catch(() => response.destroy());
});
server.listen(port, '127.0.0.1', () => {
  const where = `http://localhost:${server.address().port}/`;
  console.log(`Serving ${root} at ${where}${isolated ? '' : ' (not cross-origin isolated)'}`);
});
