import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import en from '../../i18n/en.json';
import { useSettingsStore } from '../../settings/useSettingsStore';
import { useToolStore, type ToolStatus } from '../../stores/useToolStore';
import { bannerCase, bannerPercent, kDenoLaterKey, type BannerCase } from './toolsBanner';
import { ToolsBannerSlot } from './ToolsBannerSlot';

const V = '1.0';
const tools = (missing: string): ToolStatus => ({
  ytdlp: missing.includes('y') ? null : V,
  ffmpeg: missing.includes('f') ? null : V,
  deno: missing.includes('d') ? null : '',
});
/** The titles of the banners shown. */
const bannerTitles = () => screen.queryAllByRole('region').map((r) => r.querySelector('.tools-banner__title')!.textContent);
const OLD = { current: '2025.01.15', latest: '2025.06.30', outdated: true };

describe('banner decision', () => {
  // missing: letters of the missing tools (y = yt-dlp, f = ffmpeg, d = deno)
  it.each<{ missing: string | null; outdated?: boolean; later?: boolean; shows: BannerCase }>([
    { missing: null, outdated: true, shows: null },
    { missing: 'yfd', shows: { kind: 'missing', names: ['yt-dlp', 'ffmpeg'], install: ['ytdlp', 'ffmpeg', 'deno'] } },
    { missing: 'yf', outdated: true, shows: { kind: 'missing', names: ['yt-dlp', 'ffmpeg'], install: ['ytdlp', 'ffmpeg'] } },
    { missing: 'fd', later: true, shows: { kind: 'missing', names: ['ffmpeg'], install: ['ffmpeg', 'deno'] } },
    { missing: 'f', shows: { kind: 'missing', names: ['ffmpeg'], install: ['ffmpeg'] } },
    { missing: 'yd', shows: { kind: 'missing', names: ['yt-dlp'], install: ['ytdlp', 'deno'] } },
    { missing: 'y', shows: { kind: 'missing', names: ['yt-dlp'], install: ['ytdlp'] } },
    { missing: 'd', outdated: true, shows: { kind: 'outdated', current: '2025.01.15', latest: '2025.06.30' } },
    { missing: 'd', shows: { kind: 'deno' } },
    { missing: 'd', later: true, shows: null },
    { missing: '', shows: null },
  ])('missing $missing, outdated $outdated, later $later', ({ missing, outdated, later = false, shows }) => {
    const status = missing === null ? null : tools(missing);
    expect(bannerCase(status, outdated ? OLD : null, later)).toEqual(shows);
  });

  it.each([
    { progress: {}, percent: -1 },
    { progress: { ytdlp: 0 }, percent: 0 },
    { progress: { ytdlp: 40, ffmpeg: 100 }, percent: 100 },
  ])('shows $percent for $progress', ({ progress, percent }) => {
    expect(bannerPercent(progress)).toBe(percent);
  });
});

describe('tools banner', () => {
  beforeEach(() => {
    useToolStore.setState(useToolStore.getInitialState(), true);
    useSettingsStore.getState().set({ lang: 'en' });
    sessionStorage.clear();
  });
  afterEach(cleanup);

  it('names both missing tools in one sentence and disables its button while a batch runs', () => {
    useToolStore.setState({ status: tools('yf') });
    render(<ToolsBannerSlot />);
    expect(bannerTitles()).toEqual(['yt-dlp and ffmpeg are missing']);
    const install = screen.getByRole('button', { name: 'Install automatically' }) as HTMLButtonElement;
    expect(install.disabled).toBe(false);
    expect(screen.queryByRole('progressbar')).toBeNull();

    act(() => useToolStore.setState({ installing: true, progress: { ffmpeg: 100 } }));
    expect(install.disabled).toBe(true);
    // At 100 % the archive is being unpacked: the bar runs without a value.
    expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBeNull();
  });

  // The verb and the pronoun agree with the number of missing tools, in both languages.
  it.each([
    { lang: 'en', missing: 'y', title: 'yt-dlp is missing', text: /install it for you/ },
    { lang: 'en', missing: 'yf', title: 'yt-dlp and ffmpeg are missing', text: /install them for you/ },
    { lang: 'vi', missing: 'f', title: 'Chưa cài ffmpeg', text: /^App có thể tải và cài giúp bạn/ },
    { lang: 'vi', missing: 'yf', title: 'Chưa cài yt-dlp và ffmpeg', text: /cài cả hai giúp bạn/ },
  ] as const)('$lang, missing $missing: "$title"', ({ lang, missing, title, text }) => {
    useSettingsStore.getState().set({ lang });
    useToolStore.setState({ status: tools(missing) });
    render(<ToolsBannerSlot />);
    const banner = screen.getByRole('region', { name: title });
    expect(banner.querySelector('.tools-banner__desc')!.textContent).toMatch(text);
  });

  it.each([
    { lang: 'en', title: 'Consider installing Deno', says: 'Makes YouTube downloads more reliable' },
    { lang: 'vi', title: 'Nên cài thêm Deno', says: 'Giúp tải nhạc từ YouTube ổn định hơn' },
  ] as const)('suggests deno in words about downloads, not an error message ($lang)', ({ lang, title, says }) => {
    useSettingsStore.getState().set({ lang });
    useToolStore.setState({ status: tools('d') });
    render(<ToolsBannerSlot />);
    const text = screen.getByRole('region', { name: title }).textContent!;
    expect(text).toContain(says);
    expect(text).not.toMatch(/403|HTTP|Forbidden/);
  });

  it('keeps a failed installation in sight, with its details, until it is dismissed', () => {
    const message = '@ffmpeg_download|@http_403|HTTP Error 403: Forbidden';
    useToolStore.setState({ status: tools('yf'), failure: { tool: 'ffmpeg', message } });
    render(<ToolsBannerSlot />);
    const banner = screen.getByRole('region', { name: 'Couldn’t install ffmpeg' });
    expect(within(banner).getByRole('alert').textContent).toBe(en['e.ffmpeg_download'].replace('{d}', en['e.http_403']));
    fireEvent.click(within(banner).getByRole('button', { name: 'Details' }));
    expect(banner.querySelector('pre')!.textContent).toBe('HTTP Error 403: Forbidden');

    fireEvent.click(within(banner).getByRole('button', { name: 'Close' }));
    expect(useToolStore.getState().failure).toBeNull();
    expect(bannerTitles()).toEqual(['yt-dlp and ffmpeg are missing']);
  });

  it('puts off the deno suggestion until the app is closed', () => {
    useToolStore.setState({ status: tools('d') });
    const first = render(<ToolsBannerSlot />);
    fireEvent.click(screen.getByRole('button', { name: 'Later' }));
    expect(screen.queryByRole('region')).toBeNull();
    expect(sessionStorage.getItem(kDenoLaterKey)).toBe('1');

    // The page made anew in the same session still keeps it off.
    first.unmount();
    render(<ToolsBannerSlot />);
    expect(screen.queryByRole('region')).toBeNull();
  });
});
