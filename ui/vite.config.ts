import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

const uiDir = fileURLToPath(new URL('.', import.meta.url));

// The CMake build sets TUNELIFT_UI_OUT to a folder inside its build tree.
// A relative value is taken from the current working directory.
const outDir = process.env.TUNELIFT_UI_OUT
  ? resolve(process.env.TUNELIFT_UI_OUT)
  : resolve(uiDir, 'dist');

export default defineConfig({
  root: uiDir,
  // The host serves the page from the origin root of its own URI scheme.
  base: '/',
  plugins: [react()],
  build: {
    outDir,
    emptyOutDir: true,
    target: 'es2022',
    // The page runs under "script-src 'self'": keep every script in a file.
    modulePreload: { polyfill: false },
  },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**'],
  },
});
