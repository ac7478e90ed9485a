import { describe, expect, it, vi as vitest } from 'vitest';
import en from './en.json';
import { failureParts, t, tr } from './t';

describe('t', () => {
  it.each([
    ['tool.installed', { v: '2025.01.15' }, 'Installed · version 2025.01.15'],
    ['tool.installed', { v: '{v}' }, 'Installed · version {v}'],
    ['tool.installed', undefined, 'Installed · version {v}'],
    ['tool.installed', { other: 1 }, 'Installed · version '],
    ['tool.installed', { v: null }, 'Installed · version '],
    ['tool.installed', { v: '$& {d} $1' }, 'Installed · version $& {d} $1'],
    ['tool.missing', undefined, 'Not installed'],
    ['pl.selected', { n: 2, m: 5 }, '2 of 5 selected'],
    ['pl.selected', undefined, '{n} of {m} selected'],
    ['pl.selected', { n: 2 }, '2 of  selected'],
    ['no.such.key', { v: 1 }, 'no.such.key'],
  ])('t(%j, %j) is %j', (key, vars, expected) => {
    expect(t(key, vars)).toBe(expected);
  });
});

describe('tr', () => {
  it.each([
    ['@no_deskhost', en['e.no_deskhost']],
    ['@no_deskhost|ignored detail', en['e.no_deskhost']],
    ['@m_retry', 'Trying another method…'],
    ['@ytdlp_run|No such file', "Couldn't run yt-dlp (No such file). Install yt-dlp in Settings → Tools."],
    ['@delete_failed|$& {d} $1', 'Couldn’t delete the file: $& {d} $1'],
    ['@w_skipped|some detail', 'already existed, skipped'],
    ['@unknown_code|x', 'x'],
    ['@unknown_code', 'unknown_code'],
    ['disk full', 'disk full'],
    ['a @ b', 'a @ b'],
    ['', ''],
  ])('tr(%j) is %j', (text, expected) => {
    expect(tr(text)).toBe(expected);
  });

  it.each<[string, unknown, string]>([
    ['null', null, ''],
    ['undefined', undefined, ''],
    ['an Error with a code', new Error('@m_retry'), 'Trying another method…'],
    ['a number', 42, '42'],
    ['an object', { a: 1 }, '[object Object]'],
    ['an object whose text conversion throws', Object.create(null), ''],
  ])('accepts any rejection: %s', (_, value, expected) => {
    expect(tr(value)).toBe(expected);
  });
});

describe('tr with a detail', () => {
  it.each([
    ['@tool_failed|exit code 2', 'yt-dlp failed: exit code 2'],
    ['@tool_failed|a|b', 'yt-dlp failed: a|b'],
    ['@tool_failed', 'yt-dlp failed: '],
  ])('tr(%j) is %j', async (text, expected) => {
    vitest.resetModules();
    vitest.doMock('./en.json', () => ({ default: { 'e.tool_failed': 'yt-dlp failed: {d}' } }));
    const fresh = await import('./t');
    expect(fresh.tr(text)).toBe(expected);
    vitest.doUnmock('./en.json');
  });
});

describe('failureParts', () => {
  // A dictionary of its own, so every kind of sentence is there whatever the real one holds.
  const fixture = {
    'e.with_d': 'Couldn’t download ffmpeg: {d}',
    'e.no_d': 'The site blocked the download. Update yt-dlp, then try again.',
    'e.offline': 'No internet connection.',
  };

  it.each<[string, unknown, string, string]>([
    ['plain text', 'disk full', 'disk full', ''],
    ['an Error', new Error('@offline'), 'No internet connection.', ''],
    ['nothing', undefined, '', ''],
    ['a code without detail', '@offline', 'No internet connection.', ''],
    ['a code without detail whose sentence has {d}', '@with_d', 'Couldn’t download ffmpeg: ', ''],
    ['a code with {d}', '@with_d|disk full', 'Couldn’t download ffmpeg: disk full', ''],
    ['a code with {d} and a bar in its detail', '@with_d|a|b', 'Couldn’t download ffmpeg: a|b', ''],
    ['a code without {d}: the raw text is the detail', '@no_d|HTTP Error 403: Forbidden', fixture['e.no_d'], 'HTTP Error 403: Forbidden'],
    ['a detail full of pattern signs', '@no_d|$& {d} $1', fixture['e.no_d'], '$& {d} $1'],
    [
      'a nested code: the inner sentence in {d}, the innermost raw text as detail',
      '@with_d|@offline|Could not resolve host: github.com',
      'Couldn’t download ffmpeg: No internet connection.',
      'Could not resolve host: github.com',
    ],
    ['a nested code without raw text', '@with_d|@offline', 'Couldn’t download ffmpeg: No internet connection.', ''],
    ['a nested code under a sentence without {d}', '@no_d|@offline|refused', fixture['e.no_d'], 'refused'],
    ['a nested code without raw text under a sentence without {d}', '@no_d|@offline', fixture['e.no_d'], 'No internet connection.'],
    ['three levels', '@with_d|@with_d|@no_d|raw', 'Couldn’t download ffmpeg: Couldn’t download ffmpeg: ' + fixture['e.no_d'], 'raw'],
    ['a nested unknown code', '@with_d|@nope|raw', 'Couldn’t download ffmpeg: raw', ''],
    ['an unknown code with detail', '@nope|raw text', 'raw text', ''],
    ['an unknown code alone', '@nope', 'nope', ''],
  ])('%s', async (_, message, text, detail) => {
    vitest.resetModules();
    vitest.doMock('./en.json', () => ({ default: fixture }));
    const fresh = await import('./t');
    expect(fresh.failureParts(message)).toEqual({ text, detail });
    expect(fresh.tr(message)).toBe(text);
    vitest.doUnmock('./en.json');
  });

  it('reads the real dictionary: a blocked download keeps the raw line behind its sentence', () => {
    expect(failureParts('@http_403|HTTP Error 403: Forbidden')).toEqual({
      text: en['e.http_403'],
      detail: 'HTTP Error 403: Forbidden',
    });
    expect(failureParts('@ffmpeg_download|@http_403|HTTP Error 403: Forbidden')).toEqual({
      text: en['e.ffmpeg_download'].replace('{d}', en['e.http_403']),
      detail: 'HTTP Error 403: Forbidden',
    });
  });
});

describe('language', () => {
  it.each([
    ['auto', ['vi-VN', 'en-US'], 'vi'],
    ['auto', ['fr-FR', 'en-GB'], 'en'],
    ['auto', ['fr-FR'], 'en'],
    ['auto', ['EN-us', 'vi'], 'en'],
    ['auto', [], 'en'],
    ['vi', ['en-US'], 'vi'],
    ['en', ['vi'], 'en'],
  ])('%s with %j is %s', async (lang, preferred, expected) => {
    const { resolveLanguage } = await import('./t');
    expect(resolveLanguage(lang, preferred)).toBe(expected);
  });

  it('t and tr speak the chosen language, falling back to English', async () => {
    vitest.resetModules();
    const { useSettingsStore } = await import('../settings/useSettingsStore');
    const { t, tr } = await import('./t');
    useSettingsStore.getState().set({ lang: 'vi' });
    expect(t('tool.missing')).toBe('Chưa cài');
    expect(tr('@mkdir_out|quyền')).toBe('Không tạo được thư mục lưu: quyền');
    useSettingsStore.getState().set({ lang: 'en' });
    expect(t('tool.missing')).toBe('Not installed');
  });
});
