import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import en from '../../i18n/en.json';
import { useToastStore } from '../../feedback/useToastStore';
import { UNFINISHED_KEY, type UnfinishedLink } from '../../stores/unfinishedLinks';
import { useQueueStore } from '../../stores/useQueueStore';
import { DEFAULT_SETTINGS, useSettingsStore } from '../../settings/useSettingsStore';
import { useToolStore } from '../../stores/useToolStore';
import type { TrackInfo } from '../../wire';
import { installFakeBackend, removeFakeBackend, type FakeBackend } from '../../test/fakeBackend';
import { UnfinishedBanner } from './UnfinishedBanner';

const info: TrackInfo = {
  source: 'youtube',
  url: 'https://www.youtube.com/watch?v=b2',
  title: 'Second Song',
  artist: 'Someone',
  album: '',
  year: '',
  thumbnail: '',
  duration: 99,
};

const links: UnfinishedLink[] = [
  { url: 'https://youtu.be/a1', quality: '192', info: null, edited: false },
  { url: info.url, quality: 'best', info, edited: true },
];

const store = (list: UnfinishedLink[]) =>
  localStorage.setItem(UNFINISHED_KEY, JSON.stringify({ state: { links: list }, version: 1 }));
/** The queue's items, oldest first. */
const added = () => {
  const { order, byId } = useQueueStore.getState();
  return [...order].reverse().map((id) => byId[id]!);
};

let backend: FakeBackend;

beforeEach(() => {
  localStorage.clear();
  backend = installFakeBackend();
  useSettingsStore.setState({ s: { ...DEFAULT_SETTINGS, lang: 'en', parallel: 4 } });
  useQueueStore.setState({ order: [], byId: {}, jobs: {} });
  useToolStore.setState(useToolStore.getInitialState(), true);
  useToastStore.setState(useToastStore.getInitialState(), true);
});

afterEach(() => {
  cleanup();
  removeFakeBackend();
});

describe('the offer of unfinished downloads', () => {
  it('adds them again as new items in their old order, with their quality and tags, then forgets them', () => {
    store(links);
    render(<UnfinishedBanner />);
    expect(screen.getByRole('region', { name: '2 downloads did not finish' }).textContent).toContain(
      'youtu.be · a1 · Second Song',
    );

    fireEvent.click(screen.getByRole('button', { name: en['unf.add.other'] }));

    expect(added().map(({ url, quality, info, edited }) => ({ url, quality, info, edited }))).toEqual(links);
    expect(backend.start_download.mock.calls.map(([{ req }]) => req.url)).toEqual(['https://youtu.be/a1', info.url]);
    expect(localStorage.getItem(UNFINISHED_KEY)).toBeNull();
    expect(screen.queryByRole('region')).toBeNull();
  });

  it('forgets them when dismissed, adding nothing', () => {
    store(links.slice(0, 1));
    render(<UnfinishedBanner />);
    screen.getByRole('region', { name: '1 download did not finish' });

    fireEvent.click(screen.getByRole('button', { name: en['unf.dismiss'] }));

    expect(added()).toEqual([]);
    expect(localStorage.getItem(UNFINISHED_KEY)).toBeNull();
    expect(screen.queryByRole('region')).toBeNull();
  });

  it('keeps the offer when the tools are missing, like any other add', () => {
    store(links);
    useToolStore.setState({ status: { ytdlp: null, ffmpeg: '6.0', deno: null } });
    render(<UnfinishedBanner />);

    fireEvent.click(screen.getByRole('button', { name: en['unf.add.other'] }));

    expect(added()).toEqual([]);
    expect(useToastStore.getState().toasts.map((x) => x.text)).toEqual([en['toast.needYtdlp']]);
    expect(localStorage.getItem(UNFINISHED_KEY)).not.toBeNull();
    screen.getByRole('region', { name: '2 downloads did not finish' });
  });

  it('shows nothing for stored text it cannot read, and removes it', () => {
    localStorage.setItem(UNFINISHED_KEY, '[1, 2');
    const { container } = render(<UnfinishedBanner />);
    expect(container.textContent).toBe('');
    expect(localStorage.getItem(UNFINISHED_KEY)).toBeNull();
  });

  it('speaks Vietnamese', () => {
    useSettingsStore.setState({ s: { ...DEFAULT_SETTINGS, lang: 'vi' } });
    store(links);
    render(<UnfinishedBanner />);
    screen.getByRole('region', { name: '2 lượt tải lần trước chưa xong' });
    screen.getByRole('button', { name: 'Thêm lại tất cả' });
  });
});
