import { execFile } from 'node:child_process';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import react from '@vitejs/plugin-react';
import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';
import { bundledPackages } from './vite/bundledPackages';
import { projectVersion } from './vite/projectVersion';

const uiDir = fileURLToPath(new URL('.', import.meta.url));

// The CMake build sets TUNELIFT_UI_OUT to a folder inside its build tree.
// A relative value is taken from the current working directory.
function outDirFor(mode: string): string {
  if (process.env.TUNELIFT_UI_OUT) return resolve(process.env.TUNELIFT_UI_OUT);
  return resolve(uiDir, mode === 'showcase' ? 'dist-showcase' : 'dist');
}

const kAppIcon = 'app-icon.png';
const kAppIconSize = 256;

/** The application icon as a 256 px PNG, drawn from its SVG source by rsvg-convert (librsvg2-bin). */
async function renderAppIcon(): Promise<Buffer> {
  const svg = resolve(uiDir, 'assets/app-icon.svg');
  const size = String(kAppIconSize);
  try {
    const { stdout } = await promisify(execFile)('rsvg-convert', ['-w', size, '-h', size, svg], {
      encoding: 'buffer',
      maxBuffer: 8 * 1024 * 1024,
    });
    return stdout;
  } catch (err) {
    throw new Error(`rendering ${svg} with rsvg-convert failed (is librsvg2-bin installed?): ${String(err)}`);
  }
}

/**
 * Serves "/app-icon.png" in the dev server and writes it beside index.html in the build. The PNG is
 * rendered on demand rather than kept in the repository, so the SVG stays its only source.
 */
function appIcon(): Plugin {
  return {
    name: 'tunelift-app-icon',
    configureServer(server) {
      server.middlewares.use(`/${kAppIcon}`, (_req, res, next) => {
        renderAppIcon().then((png) => {
          res.setHeader('Content-Type', 'image/png');
          res.setHeader('Cache-Control', 'no-cache');
          res.end(png);
        }, next);
      });
    },
    async generateBundle() {
      this.emitFile({ type: 'asset', fileName: kAppIcon, source: await renderAppIcon() });
    },
  };
}

// "showcase" mode also builds showcase/index.html, the page of every control in both schemes, for
// the browser tests and visual checks; the application's own build never contains it. The dev
// server serves it at /showcase/.
export default defineConfig(({ mode }) => ({
  root: uiDir,
  // The host serves the page from the origin root of its own URI scheme.
  base: '/',
  // The CMake build sets TUNELIFT_UI_PACKAGES to where the list of bundled npm packages goes.
  plugins: [react(), appIcon(), bundledPackages(process.env.TUNELIFT_UI_PACKAGES)],
  define: { __APP_VERSION__: JSON.stringify(projectVersion()) },
  build: {
    outDir: outDirFor(mode),
    emptyOutDir: true,
    target: 'es2022',
    // The page runs under "script-src 'self'": keep every script in a file.
    modulePreload: { polyfill: false },
    rollupOptions:
      mode === 'showcase'
        ? { input: { main: resolve(uiDir, 'index.html'), showcase: resolve(uiDir, 'showcase/index.html') } }
        : undefined,
  },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    // test/browser/ drives a real Chromium; it has its own configuration (vitest.browser.config.ts).
    exclude: ['node_modules/**', 'dist*/**', 'test/browser/**'],
  },
}));
