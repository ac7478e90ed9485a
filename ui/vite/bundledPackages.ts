import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve, sep } from 'node:path';
import type { Plugin } from 'vite';

/** One npm package whose code or files went into the bundle. */
export interface BundledPackage {
  name: string;
  version: string;
  /** The package's folder under node_modules. */
  dir: string;
  /** The files of the package that the bundle holds (modules and assets), sorted. */
  files: string[];
}

const kNodeModules = `${sep}node_modules${sep}`;

/** A module id as a file path: Vite marks virtual modules with a leading NUL and may add a query. */
const sourcePath = (id: string) => id.replace(/^\0/, '').replace(/[?#].*$/, '');

/** The package folder a bundled file comes from, or undefined for the interface's own files. */
export function packageDirOf(file: string): string | undefined {
  const path = sourcePath(file);
  const at = path.lastIndexOf(kNodeModules);
  if (at < 0) return undefined;
  const rest = path.slice(at + kNodeModules.length).split(sep);
  const length = rest[0]?.startsWith('@') ? 2 : 1;  // "@scope/name" or "name"
  const parts = rest.slice(0, length);
  if (parts.length < length || parts.some((p) => !p)) return undefined;
  return path.slice(0, at + kNodeModules.length) + parts.join(sep);
}

/** Groups bundled files by the package they come from; packages sorted by name. */
export function bundledPackagesOf(files: Iterable<string>): BundledPackage[] {
  const byDir = new Map<string, Set<string>>();
  for (const file of files) {
    const dir = packageDirOf(file);
    if (!dir) continue;
    const set = byDir.get(dir) ?? new Set<string>();
    set.add(sourcePath(file));
    byDir.set(dir, set);
  }
  return [...byDir]
    .map(([dir, set]) => {
      const manifest = JSON.parse(readFileSync(join(dir, 'package.json'), 'utf8')) as { name: string; version: string };
      return { name: manifest.name, version: manifest.version, dir, files: [...set].sort() };
    })
    .sort((a, b) => a.name.localeCompare(b.name));
}

/**
 * Writes the list of npm packages that the built bundle carries (its modules and its assets, such
 * as the font files) to `outFile`, for the package's copyright file. Only what the bundle holds is
 * listed, not every dependency in the lockfile.
 */
export function bundledPackages(outFile: string | undefined): Plugin {
  let root = process.cwd();
  return {
    name: 'tunelift-bundled-packages',
    apply: 'build',
    configResolved(config) {
      root = config.root;
    },
    generateBundle(_options, bundle) {
      if (!outFile) return;
      const files: string[] = [];
      for (const item of Object.values(bundle)) {
        if (item.type === 'chunk') files.push(...item.moduleIds);
        // Assets name their sources relative to the root.
        else files.push(...item.originalFileNames.map((f) => resolve(root, f)));
      }
      mkdirSync(dirname(outFile), { recursive: true });
      writeFileSync(outFile, `${JSON.stringify(bundledPackagesOf(files), null, 2)}\n`);
    },
  };
}
