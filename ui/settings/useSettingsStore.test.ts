import { beforeEach, describe, expect, it, vi } from 'vitest';

import type * as SettingsStore from './useSettingsStore';

type Module = typeof SettingsStore;

/** A fresh store that reads local storage as at the interface's start. */
async function start(stored?: string): Promise<Module> {
  localStorage.clear();
  if (stored !== undefined) localStorage.setItem('tunelift.settings.v5', stored);
  vi.resetModules();
  return import('./useSettingsStore');
}

const storedValue = () => JSON.parse(localStorage.getItem('tunelift.settings.v5') ?? 'null');

beforeEach(() => localStorage.clear());

describe('settings store', () => {
  it('lays an older record over the defaults, keeping unknown members', async () => {
    const { useSettingsStore, DEFAULT_SETTINGS } = await start(
      JSON.stringify({ state: { s: { seed: '#112233', parallel: 4, legacyThing: 'kept' } }, version: 1 }),
    );
    const s = useSettingsStore.getState().s;
    expect(s).toEqual({ ...DEFAULT_SETTINGS, seed: '#112233', parallel: 4, legacyThing: 'kept' });
    expect(s.clipWatch).toBe(true);

    useSettingsStore.getState().set({ crop: false });
    expect(storedValue()).toEqual({
      state: { s: { ...DEFAULT_SETTINGS, seed: '#112233', parallel: 4, legacyThing: 'kept', crop: false } },
      version: 1,
    });
  });

  it.each([
    ['another version', JSON.stringify({ state: { s: { seed: '#000000' } }, version: 0 })],
    ['text that is not JSON', '{state:'],
    ['a value without a record', JSON.stringify({ state: {}, version: 1 })],
    ['a state that is null', JSON.stringify({ state: null, version: 1 })],
    ['a state that is a list', JSON.stringify({ state: [{ s: { seed: '#112233' } }], version: 1 })],
    ['a value that is a list', JSON.stringify([{ state: { s: { seed: '#112233' } }, version: 1 }])],
  ])('ignores %s and leaves it stored until the next change', async (_, text) => {
    const { useSettingsStore, DEFAULT_SETTINGS } = await start(text);
    expect(useSettingsStore.getState().s).toEqual(DEFAULT_SETTINGS);
    expect(localStorage.getItem('tunelift.settings.v5')).toBe(text);
  });

  it('puts a stored download choice the backend would refuse back to its default', async () => {
    const { useSettingsStore, DEFAULT_SETTINGS } = await start(
      JSON.stringify({ state: { s: { quality: '9999', nameTpl: 'album', dup: 'skip', parallel: 3 } }, version: 1 }),
    );
    expect(useSettingsStore.getState().s).toEqual({ ...DEFAULT_SETTINGS, dup: 'skip', parallel: 3 });
  });

  const withRecord = (s: unknown) => JSON.stringify({ state: { s }, version: 1 });
  it.each([
    ['a seed that is null', { seed: null, parallel: 3 }, { parallel: 3 }],
    ['a seed that is a number', { seed: 4283215696, mode: 'dark' }, { mode: 'dark' }],
    ['a seed that is not a colour', { seed: 'green', font: 'inter' }, { font: 'inter' }],
    ['a seed inside an object', { seed: { hex: '#112233' }, outDir: '/m' }, { outDir: '/m' }],
    [
      'choices outside their sets',
      { mode: 'dim', lang: 'fr', font: 'comic', fontSize: 'huge', speed: '3M', cookies: 'safari', proxy: 'p:1' },
      { proxy: 'p:1' },
    ],
    [
      'members of the wrong type',
      { lang: 7, fontSize: {}, parallel: '3', crop: 'yes', outDir: 42, proxy: null, notify: 0, checkUpdates: null },
      {},
    ],
    ['flags that are text or numbers', { clipWatch: 'true', notify: 1, artistFolder: true }, { artistFolder: true }],
    ['lists in place of members', { font: ['inter'], outDir: ['/a'], seed: ['#112233'], dup: 'skip' }, { dup: 'skip' }],
    ['a parallel count out of range', { parallel: 0, quality: '128' }, { quality: '128' }],
    ['a record that is null', null, {}],
    ['a record that is a number', 5, {}],
    ['a record that is a list', [1, '#112233'], {}],
  ])('reads %s member by member, each bad one taking its default', async (_, record, kept) => {
    const { useSettingsStore, DEFAULT_SETTINGS } = await start(withRecord(record));
    expect(useSettingsStore.getState().s).toEqual({ ...DEFAULT_SETTINGS, ...kept });
  });

  it('reset restores every field but the save folder', async () => {
    const { useSettingsStore, DEFAULT_SETTINGS } = await start();
    useSettingsStore.getState().set({ outDir: '/home/u/Music', seed: '#FF0000', parallel: 4, notify: false });
    useSettingsStore.getState().reset();
    expect(useSettingsStore.getState().s).toEqual({ ...DEFAULT_SETTINGS, outDir: '/home/u/Music' });
    expect(storedValue().state.s.outDir).toBe('/home/u/Music');
  });
});
