// Serves a built site as a static host serves it: each file with its type,
// and its precompressed `.br` or `.gz` twin when the browser takes that
// encoding. `scripts/web` runs it; the tests and benchmarks import it.
//   node web/serve.mjs FOLDER [PORT]
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Best first, as a host with both kinds on offer chooses.
const encodings = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];

function isFile(path) {
  try {
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

function accepted(header = '') {
  return new Set(header.split(',').map((part) => part.split(';')[0].trim()).filter((name) => name !== ''));
}

function answer(folder, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    response.writeHead(400).end();
    return;
  }
  const file = resolve(folder, `.${path.endsWith('/') ? `${path}index.html` : path}`);
  if (file !== folder && !file.startsWith(folder + sep)) {
    response.writeHead(403).end();
    return;
  }
  if (!isFile(file)) {
    response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
    return;
  }
  const headers = { 'Content-Type': types[extname(file)] ?? 'application/octet-stream', Vary: 'Accept-Encoding' };
  let body = file;
  const takes = accepted(request.headers['accept-encoding']);
  const encoding = encodings.find(({ name, suffix }) => takes.has(name) && isFile(file + suffix));
  if (encoding) {
    headers['Content-Encoding'] = encoding.name;
    body = file + encoding.suffix;
  }
  const bytes = readFileSync(body);
  headers['Content-Length'] = bytes.length;
  response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : bytes);
}

// Serves `folder` on 127.0.0.1 (port 0: any free one); `url` and `close` once listening.
export async function serveFolder(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer((request, response) => answer(root, request, response));
  await new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', done);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => {
      server.close();
      server.closeAllConnections();
    },
  };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port = '8037'] = process.argv.slice(2);
  if (!folder || !isFile(join(folder, 'index.html'))) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]   (FOLDER holds index.html)');
    process.exit(2);
  }
  const { url } = await serveFolder(folder, Number(port));
  console.log(`serving on ${url} (Ctrl+C ends)`);
}
