// Serves the built page (build-web/) on localhost with the headers that make
// it cross-origin isolated (COOP and COEP), which the engine's build with
// threads needs for its shared memory. No framework: node's own http.
//
//   node web/serve.mjs [--port N] [--root DIR] [--no-isolation]
//
// DIR defaults to the folder of this script when the page lies beside it
// (the unpacked web archive), else build-web/.
// --no-isolation leaves the two headers out, as a plain static server
// would: the page then runs the engine's one-thread build.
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
    const body = await readFile(file);
    headers['Content-Type'] = TYPES[extname(file)] || 'application/octet-stream';
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  } catch (error) {
    response.writeHead(404, headers).end('not found\n');
  }
}

const server = createServer((request, response) => {
  answer(request, response).catch(() => response.destroy());
});
server.listen(port, '127.0.0.1', () => {
  const where = `http://localhost:${server.address().port}/`;
  console.log(`Serving ${root} at ${where}${isolated ? '' : ' (not cross-origin isolated)'}`);
});
