// @vitest-environment node
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import en from './en.json';
import vi from './vi.json';
import { DUP_POLICIES, NAME_TEMPLATES } from '../wire';

const uiDir = fileURLToPath(new URL('..', import.meta.url));
const backendDir = join(uiDir, '..', 'backend');

function sourceFiles(dir: string, pattern: RegExp): string[] {
  return readdirSync(dir).flatMap((name) => {
    if (name === 'node_modules' || name === 'dist' || name.startsWith('.')) return [];
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sourceFiles(path, pattern);
    return pattern.test(name) && !/\.test\.|\/tests?\//.test(path) ? [path] : [];
  });
}

/** Every match of `re`'s first group in the files, with the file it came from. */
function collect(files: string[], re: RegExp, strip = (s: string) => s): Array<[string, string]> {
  return files.flatMap((file) =>
    [...strip(readFileSync(file, 'utf8')).matchAll(re)].map((m) => [m[1]!, relative(uiDir, file)] as [string, string]),
  );
}

const withoutLineComments = (s: string) => s.replace(/^\s*\/\/.*$/gm, '');

// The message codes that the backend sends and the interface must render, with their details.
const MESSAGE_CODES = [
  'ytdlp_run', 'ytdlp_io', 'sha_mismatch', 'ffmpeg_download', 'deno_download', 'update_check', 'url_invalid',
  'spotify_bad_link', 'spotify_only_track', 'spotify_read', 'spotify_no_match', 'ffmpeg_missing', 'yt_signin',
  'http_403', 'no_format', 'unknown', 'mkdir_out', 'mkdir_tmp', 'save_file', 'mp3_failed', 'ytdlp_no_output',
  'several_recordings',
  'ytdlp_crashed', 'delete_failed', 'bad_mode', 'no_deskhost', 'out_dir_relative', 'unsafe_fallback_folder',
  'out_dir_unwritable', 'saved_elsewhere', 'archive_unusable', 'archive_too_large', 'ytdlp_timeout',
  'tool_output_too_large', 'args_too_long', 'file_missing', 'disk_full', 'tool_unrunnable', 'tool_start',
  // Classified tool failures: a sentence, with the tool's own words as the detail behind it.
  'net_offline', 'net_timeout', 'page_not_found', 'server_error', 'unsupported_link', 'video_unavailable',
  'geo_blocked', 'live_not_started', 'ytdlp_failed',
  'm_spotify_read', 'm_searching', 'm_retry', 'm_downloading', 'm_tagging',
  'w_cover_download', 'w_cover_embed', 'w_tags', 'w_skipped',
  'w_unchecked',
];
const WITH_DETAIL = new Set([
  'ytdlp_run', 'ffmpeg_download', 'deno_download', 'update_check', 'spotify_read', 'spotify_no_match', 'mkdir_out',
  'mkdir_tmp', 'save_file', 'delete_failed', 'out_dir_relative', 'unsafe_fallback_folder', 'out_dir_unwritable',
  'saved_elsewhere', 'archive_unusable', 'archive_too_large', 'ytdlp_crashed', 'tool_output_too_large', 'args_too_long',
  'disk_full', 'tool_unrunnable',
]);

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

  it.each(MESSAGE_CODES)('renders the message code %s, with its detail where it has one', (code) => {
    for (const [lang, dict] of dicts) {
      const text = dict[`e.${code}`];
      expect(text, `${lang} e.${code}`).toBeDefined();
      expect(text!.includes('{d}'), `${lang} e.${code}`).toBe(WITH_DETAIL.has(code));
    }
  });

  it('has a text for every message code the backend can send', () => {
    const files = sourceFiles(backendDir, /\.(cpp|hpp)$/).filter((f) => !f.includes(`${join('backend', 'tests')}`));
    const codes = collect(files, /"@([a-z0-9_]+)/g, withoutLineComments);
    expect(codes.length).toBeGreaterThan(20);
    for (const [code, file] of codes) expect(en, `@${code} from ${file}`).toHaveProperty([`e.${code}`]);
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
