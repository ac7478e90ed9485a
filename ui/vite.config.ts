import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

const uiDir = fileURLToPath(new URL('.', import.meta.url));

// The CMake build sets TUNELIFT_UI_OUT to a folder inside its build tree.
// A relative value is taken from the current working directory.
function outDirFor(mode: string): string {
  if (process.env.TUNELIFT_UI_OUT) return resolve(process.env.TUNELIFT_UI_OUT);
  return resolve(uiDir, mode === 'showcase' ? 'dist-showcase' : 'dist');
}

// "showcase" mode also builds showcase/index.html, the page of every control in both schemes, for
// the browser tests and visual checks; the application's own build never contains it. The dev
// server serves it at /showcase/.
export default defineConfig(({ mode }) => ({
  root: uiDir,
  // The host serves the page from the origin root of its own URI scheme.
  base: '/',
  plugins: [react()],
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
    // browser/ drives a real Chromium; it has its own configuration (vitest.browser.config.ts).
    exclude: ['node_modules/**', 'dist*/**', 'browser/**'],
  },
}));
