// @vitest-environment node
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { bundledPackagesOf, packageDirOf } from './bundledPackages';

describe('the package a bundled file comes from', () => {
  it.each([
    { file: '/p/ui/node_modules/react/cjs/react.production.js', dir: '/p/ui/node_modules/react' },
    { file: '/p/ui/node_modules/@fontsource/be-vietnam-pro/files/a.woff2', dir: '/p/ui/node_modules/@fontsource/be-vietnam-pro' },
    // A copy nested under another package belongs to the innermost one.
    { file: '/p/ui/node_modules/a/node_modules/b/index.js', dir: '/p/ui/node_modules/a/node_modules/b' },
    { file: '\0/p/ui/node_modules/zustand/esm/react.mjs?commonjs-proxy', dir: '/p/ui/node_modules/zustand' },
    { file: '/p/ui/pages/DownloadPage.tsx', dir: undefined },
    { file: '\0vite/preload-helper.js', dir: undefined },
    { file: '/p/ui/node_modules/@scope', dir: undefined },
  ])('$file', ({ file, dir }) => {
    expect(packageDirOf(file)).toBe(dir);
  });
});

describe('the bundled packages', () => {
  let root = '';
  afterEach(() => rmSync(root, { recursive: true, force: true }));

  it('are named and versioned from their manifests, each file once, sorted by name', () => {
    root = mkdtempSync(join(tmpdir(), 'bundled-'));
    for (const [name, version] of [['zeta', '2.0.0'], ['@a/font', '5.3.0']] as const) {
      mkdirSync(join(root, 'node_modules', name), { recursive: true });
      writeFileSync(join(root, 'node_modules', name, 'package.json'), JSON.stringify({ name, version }));
    }
    const zeta = join(root, 'node_modules/zeta/index.js');
    const font = join(root, 'node_modules/@a/font/files/x.woff2');
    const list = bundledPackagesOf([zeta, `${zeta}?used`, font, join(root, 'src/App.tsx')]);
    expect(list).toEqual([
      { name: '@a/font', version: '5.3.0', dir: join(root, 'node_modules/@a/font'), files: [font] },
      { name: 'zeta', version: '2.0.0', dir: join(root, 'node_modules/zeta'), files: [zeta] },
    ]);
  });
});
