import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.json': 'application/json',
};

/**
 * The policy the desktop host serves the page with, read from the host's source (adjacent C string
 * literals joined), so that a page that breaks it fails here too.
 */
function hostContentSecurityPolicy(): string {
  const source = readFileSync(fileURLToPath(new URL('../../../backend/host/app_scheme.cpp', import.meta.url)), 'utf8');
  const declaration = /kContentSecurityPolicy\s*=\s*((?:"[^"]*"\s*)+);/.exec(source);
  const literals = declaration ? [...declaration[1]!.matchAll(/"([^"]*)"/g)].map((m) => m[1]) : [];
  if (literals.length === 0) throw new Error('no kContentSecurityPolicy in backend/host/app_scheme.cpp');
  return literals.join('');
}

const CONTENT_SECURITY_POLICY = hostContentSecurityPolicy();

/** Serves the files under `root` on 127.0.0.1 at a free port; resolves to the origin. */
export async function serveFolder(root: string): Promise<{ origin: string; server: Server }> {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
    const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
    if (!file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, {
        'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
        'Content-Security-Policy': CONTENT_SECURITY_POLICY,
        'X-Content-Type-Options': 'nosniff',
      });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  if (address === null || typeof address === 'string') throw new Error('no port');
  return { origin: `http://127.0.0.1:${address.port}`, server };
}
