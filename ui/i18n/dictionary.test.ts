// @vitest-environment node
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import en from './en.json';
import vi from './vi.json';
import messages from '../../tests/shared/messages.json';
import { DUP_POLICIES, NAME_TEMPLATES } from '../wire';

const uiDir = fileURLToPath(new URL('..', import.meta.url));

function sourceFiles(dir: string, pattern: RegExp): string[] {
  return readdirSync(dir).flatMap((name) => {
    if (name === 'node_modules' || name === 'dist' || name.startsWith('.')) return [];
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sourceFiles(path, pattern);
    return pattern.test(name) && !/\.test\.|\/tests?\//.test(path) ? [path] : [];
  });
}

/** Every match of `re`'s first group in the files, with the file it came from. */
function collect(files: string[], re: RegExp): Array<[string, string]> {
  return files.flatMap((file) =>
    [...readFileSync(file, 'utf8').matchAll(re)].map((m) => [m[1]!, relative(uiDir, file)] as [string, string]),
  );
}

// The message codes the backend sends, from the list its table is checked against, and the one
// the interface makes itself (bridge.ts's NO_DESKHOST, a call made outside the desktop host).
const MESSAGE_CODES = messages.codes;
const INTERFACE_CODES = ['no_deskhost'];

describe('the dictionary', () => {
  const dicts: Array<[string, Record<string, string>]> = [['en', en], ['vi', vi]];

  it('has the same keys on both sides and no empty text', () => {
    expect(Object.keys(vi).sort()).toEqual(Object.keys(en).sort());
    for (const [, dict] of dicts) {
      for (const [key, text] of Object.entries(dict)) expect(text.trim(), key).not.toBe('');
    }
  });

  it('uses the same placeholders on both sides of every key', () => {
    const holes = (s: string) => (s.match(/\{\w+\}/g) ?? []).sort();
    const viDict: Record<string, string> = vi;
    for (const [key, text] of Object.entries(en)) expect(holes(viDict[key]!), key).toEqual(holes(text));
  });

  it.each(MESSAGE_CODES)('renders the message code $code, with its detail in the sentence where it has one', (row) => {
    for (const [lang, dict] of dicts) {
      const text = dict[`e.${row.code}`];
      expect(text, `${lang} e.${row.code}`).toBeDefined();
      expect(text!.includes('{d}'), `${lang} e.${row.code}`).toBe(row.sentence_holds_detail);
    }
  });

  it('has a sentence for a message code only where a code uses it', () => {
    const codes = new Set([...MESSAGE_CODES.map((row) => row.code), ...INTERFACE_CODES]);
    expect(codes.size).toBeGreaterThan(40);
    const unused = Object.keys(en).filter((key) => key.startsWith('e.') && !codes.has(key.slice(2)));
    expect(unused).toEqual([]);
    for (const code of INTERFACE_CODES) expect(en, `e.${code}`).toHaveProperty([`e.${code}`]);
  });

  it('has every key that the interface looks up', () => {
    const files = sourceFiles(uiDir, /\.tsx?$/);
    const keys = collect(files, /\bt\(\s*['"]([^'"]+)['"]/g);
    expect(keys.length).toBeGreaterThan(5);
    for (const [key, file] of keys) expect(en, `${key} in ${file}`).toHaveProperty([key]);
  });

  it('has a label for every name template and duplicate policy, whose keys are built from the values', () => {
    const keys = [...NAME_TEMPLATES.map((v) => `tpl.${v}`), ...DUP_POLICIES.map((v) => `dup.${v}`)];
    for (const key of keys) expect(en, key).toHaveProperty([key]);
  });
});
