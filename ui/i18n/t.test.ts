import { describe, expect, it, vi as vitest } from 'vitest';
import en from './en.json';
import messages from '../../tests/shared/messages.json';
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
  // The cases the CLI's render_parts runs too, with a dictionary of their own, so every kind of
  // sentence is there whatever the real one holds.
  const shared = messages.render;

  it.each(shared.cases)('$case', async ({ message, text, detail }) => {
    vitest.resetModules();
    vitest.doMock('./en.json', () => ({ default: shared.dictionary }));
    const fresh = await import('./t');
    expect(fresh.failureParts(message)).toEqual({ text, detail });
    expect(fresh.tr(message)).toBe(text);
    vitest.doUnmock('./en.json');
  });

  // What only the interface is handed: rejection values that are not texts.
  it.each<[string, unknown, string, string]>([
    ['an Error', new Error('@offline'), 'No internet connection.', ''],
    ['nothing', undefined, '', ''],
  ])('%s', async (_, message, text, detail) => {
    vitest.resetModules();
    vitest.doMock('./en.json', () => ({ default: shared.dictionary }));
    const fresh = await import('./t');
    expect(fresh.failureParts(message)).toEqual({ text, detail });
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
