import { describe, expect, it, vi as vitest } from 'vitest';
import en from './en.json';
import vi from './vi.json';
import { t, tr } from './t';

describe('dictionaries', () => {
  it('have the same keys and no empty texts', () => {
    expect(Object.keys(vi).sort()).toEqual(Object.keys(en).sort());
    for (const dict of [en, vi]) {
      for (const text of Object.values(dict)) expect(text.trim()).not.toBe('');
    }
  });

  it('use the same placeholders in both languages', () => {
    const holes = (s: string) => (s.match(/\{\w+\}/g) ?? []).sort();
    const viDict: Record<string, string> = vi;
    for (const [key, text] of Object.entries(en)) {
      expect(holes(viDict[key]!), key).toEqual(holes(text));
    }
  });
});

describe('t', () => {
  it.each([
    ['tool.installed', { v: '2025.01.15' }, 'Installed · version 2025.01.15'],
    ['tool.installed', { v: '{v}' }, 'Installed · version {v}'],
    ['tool.installed', undefined, 'Installed · version {v}'],
    ['tool.installed', { other: 1 }, 'Installed · version '],
    ['tool.installed', { v: null }, 'Installed · version '],
    ['tool.installed', { v: '$& {d} $1' }, 'Installed · version $& {d} $1'],
    ['tool.missing', undefined, 'Not installed'],
    ['no.such.key', { v: 1 }, 'no.such.key'],
  ])('t(%j, %j) is %j', (key, vars, expected) => {
    expect(t(key, vars)).toBe(expected);
  });
});

describe('tr', () => {
  it.each([
    ['@no_deskhost', en['e.no_deskhost']],
    ['@no_deskhost|ignored detail', en['e.no_deskhost']],
    ['@unknown_code|x', 'x'],
    ['@unknown_code', 'unknown_code'],
    ['disk full', 'disk full'],
    ['a @ b', 'a @ b'],
    ['', ''],
  ])('tr(%j) is %j', (text, expected) => {
    expect(tr(text)).toBe(expected);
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
    const { useSettingsStore } = await import('../stores/useSettingsStore');
    const { t, tr } = await import('./t');
    useSettingsStore.getState().set({ lang: 'vi' });
    expect(t('tool.missing')).toBe('Chưa cài');
    expect(tr('@mkdir_out|quyền')).toBe('Không tạo được thư mục lưu: quyền');
    useSettingsStore.getState().set({ lang: 'en' });
    expect(t('tool.missing')).toBe('Not installed');
  });
});
