// The copyright file's generator: what counts as a copyright notice, which licences a package has,
// and a licence it has no text for stops it. Run with `node --test`.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { copyrightNotices, licencesOf, renderCopyright } from '../copyright.mjs';

test('copyright notices', () => {
  const cases = [
    ['Copyright (c) Meta Platforms, Inc. and affiliates.', ['Meta Platforms, Inc. and affiliates.']],
    [' * Copyright 2021 Google LLC', ['2021 Google LLC']],
    ['/* Copyright © 2019 Paul Henschel */', ['2019 Paul Henschel']],
    // Font licence files: one notice per font file on one line, the file names dropped.
    [
      'Copyright 2016 The Inter Project Authors (https://github.com/rsms/inter) Inter-Italic[opsz,wght].ttf: ' +
        'Copyright 2016 The Inter Project Authors (https://github.com/rsms/inter)',
      ['2016 The Inter Project Authors (https://github.com/rsms/inter)'],
    ],
    ['Copyright (c) 2026 Lucide Icons\n\nCopyright (c) 2013-present Cole Bemis', ['2026 Lucide Icons', '2013-present Cole Bemis']],
    // Licence texts that speak of copyright are not notices.
    ['copyright notice that is included in or attached to the work', []],
    ['Copyright Holder. This restriction only applies to the primary font name as', []],
    ['Copyright [yyyy] [name of copyright owner]', []],
  ];
  for (const [text, holders] of cases) assert.deepEqual(copyrightNotices(text), holders, text);
});

test('licences from the manifest and the licence file', () => {
  const cases = [
    ['MIT', 'MIT License\n\nPermission is hereby granted', ['MIT']],
    // Icons under another licence, named only in the licence file.
    ['ISC', 'ISC License\n...\nThe MIT License (MIT) (for the icons listed above)', ['ISC', 'MIT']],
    ['OFL-1.1', 'SIL OPEN FONT LICENSE Version 1.1 - 26 February 2007', ['OFL-1.1']],
    ['(MIT OR Apache-2.0)', '', ['MIT', 'Apache-2.0']],
    [undefined, 'Apache License\n                           Version 2.0, January 2004', ['Apache-2.0']],
  ];
  for (const [manifest, text, ids] of cases) assert.deepEqual(licencesOf(manifest, text), ids, String(manifest));
});

test('a bundled package: its paragraph, and a licence without a text stops the file', (t) => {
  const root = mkdtempSync(join(tmpdir(), 'copyright-'));
  t.after(() => rmSync(root, { recursive: true, force: true }));
  const dir = join(root, 'node_modules', 'odd');
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, 'package.json'), JSON.stringify({ name: 'odd', version: '1.0.0', license: 'WTFPL' }));
  writeFileSync(join(dir, 'LICENSE'), 'Copyright (c) 2020 Someone\n');
  const pkg = { name: 'odd', version: '1.0.0', dir, files: [] };
  const own = { year: '2026', contact: 'Dev <dev@example.org>', homepage: 'https://example.org' };
  assert.throws(() => renderCopyright([pkg], own, root), /odd 1\.0\.0: no licence text for "WTFPL"/);

  writeFileSync(join(dir, 'package.json'), JSON.stringify({ name: 'odd', version: '1.0.0', license: 'MIT' }));
  const text = renderCopyright([pkg], own, root);
  assert.match(text, /^Files: node_modules\/odd\/\*\nCopyright:\n 2020 Someone\nLicense: Expat\n/m);
  assert.match(text, /^License: Expat\n Permission is hereby granted/m);

  // A choice between licences stays a choice.
  writeFileSync(join(dir, 'package.json'), JSON.stringify({ name: 'odd', version: '1.0.0', license: '(MIT OR Apache-2.0)' }));
  assert.match(renderCopyright([pkg], own, root), /^Files: node_modules\/odd\/\*\n(?:.*\n)*?License: Expat or Apache-2\.0\n/m);
});
