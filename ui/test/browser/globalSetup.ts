import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import type { TestProject } from 'vitest/node';
import { serveFolder } from './serveFolder';

declare module 'vitest' {
  export interface ProvidedContext {
    origin: string;
  }
}

/** Builds the showcase once, as the application is built, and serves it for every test file. */
export default async function setup(project: TestProject) {
  const uiDir = fileURLToPath(new URL('../..', import.meta.url));
  const outDir = await mkdtemp(join(tmpdir(), 'tunelift-showcase-'));
  await build({ root: uiDir, configFile: join(uiDir, 'vite.config.ts'), mode: 'showcase', logLevel: 'warn', build: { outDir } });
  const { origin, server } = await serveFolder(outDir);
  project.provide('origin', origin);
  return async () => {
    await new Promise((done) => server.close(done));
    await rm(outDir, { recursive: true, force: true });
  };
}
