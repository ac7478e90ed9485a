// @vitest-environment node
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

/*
 * The interface's folders are stacked: each may import only from the ones below it. This test
 * reads every source file and checks each relative import against the table of allowed pairs.
 * Tests and the test support (test/) are not checked: a test may set up any layer it needs.
 */

const uiDir = fileURLToPath(new URL('.', import.meta.url));

const ground = ['settings', 'lib', 'wire'];
const looks = ['theme', 'i18n', ...ground];
const pieces = ['stores', 'feedback', 'kit', 'bridge', ...looks];

/**
 * What each part may import besides itself. A folder (`pages/x` for a page), or a file at the
 * root by its name. A part missing from this table fails the test, so a new one gets a row.
 */
const ALLOWED: Record<string, readonly string[]> = {
  wire: [],
  settings: ['wire'],
  lib: ['wire'],
  i18n: ground,
  theme: ['i18n', ...ground],
  bridge: ['lib', 'wire'],
  kit: looks,
  feedback: ['kit', 'bridge', ...looks],
  stores: ['feedback', 'kit', 'bridge', ...looks],
  // The download page opens the playlist picker; otherwise pages do not reach into each other.
  'pages/download': ['pages/playlist', ...pieces],
  'pages/history': pieces,
  'pages/playlist': pieces,
  'pages/settings': pieces,
  frame: ['pages/download', 'pages/history', 'pages/settings', ...pieces],
  App: ['frame', ...pieces],
  main: ['App', ...looks],
  showcase: ['feedback', 'kit', ...looks],
  vite: [],
  'vite.config': ['vite'],
  'vitest.browser.config': [],
  'globals.d': [],
};

/** The part a file belongs to: its folder (`pages/x` inside pages/), or its name at the root. */
function partOf(path: string): string {
  const [first, second] = path.split('/');
  if (second === undefined) return first!.replace(/\.(tsx?|css|json)$/, '');
  return first === 'pages' ? `pages/${second}` : first!;
}

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    if (name === 'node_modules' || name.startsWith('dist') || name.startsWith('.')) return [];
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(name) ? [path] : [];
  });
}

/** The relative imports of a file: `from '…'`, `import '…'` and `import('…')`. */
function relativeImports(file: string): string[] {
  const text = readFileSync(file, 'utf8');
  return [...text.matchAll(/(?:\bfrom|\bimport)\s*\(?\s*['"](\.{1,2}\/[^'"]+)['"]/g)].map((m) => m[1]!);
}

/** Every import against the table, as "file imports 'spec'" texts; an unknown part is one too. */
function wrongImports(files: string[]): string[] {
  const wrong: string[] = [];
  for (const file of files) {
    const path = relative(uiDir, file);
    if (/\.test\.tsx?$/.test(path) || path.startsWith('test/')) continue;
    const from = partOf(path);
    const allowed = ALLOWED[from];
    if (allowed === undefined) {
      wrong.push(`${path}: the part ${from} has no row in the table`);
      continue;
    }
    for (const spec of relativeImports(file)) {
      const to = partOf(relative(uiDir, resolve(dirname(file), spec)));
      if (to !== from && !allowed.includes(to)) wrong.push(`${path} imports '${spec}' (${from} may not use ${to})`);
    }
  }
  return wrong;
}

describe('the layering of the interface', () => {
  it('imports only from the parts below', () => {
    const files = sourceFiles(uiDir);
    expect(files.length).toBeGreaterThan(100);
    expect(wrongImports(files)).toEqual([]);
  });

  it('every part in the table exists', () => {
    const parts = new Set(sourceFiles(uiDir).map((f) => partOf(relative(uiDir, f))));
    expect(Object.keys(ALLOWED).filter((part) => !parts.has(part))).toEqual([]);
  });
});
