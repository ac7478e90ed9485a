import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import en from '../../i18n/en.json';
import viText from '../../i18n/vi.json';
import { useSettingsStore } from '../../settings/useSettingsStore';
import type { Playlist, PlaylistEntry } from '../../wire';
import { deferred } from '../../test/deferred';
import { installFakeBackend, removeFakeBackend, type FakeBackend } from '../../test/fakeBackend';
import { PlaylistPicker } from './PlaylistPicker';
import { playlistOf as listed } from '../../test/playlist';

let backend: FakeBackend;
const onAdd = vi.fn<(entries: PlaylistEntry[]) => void>();
const onClose = vi.fn<() => void>();

const entry = (n: number, over: Partial<PlaylistEntry> = {}): PlaylistEntry => ({
  id: `v${n}`,
  url: `https://www.youtube.com/watch?v=v${n}`,
  title: `Track ${n}`,
  channel: `Channel ${n}`,
  duration: 180 + n,
  thumbnail: '',
  artist: '',
  position: n,
  ...over,
});
const playlistOf = (count: number, title = 'Road Mix'): Playlist =>
  listed(title, Array.from({ length: count }, (_, i) => entry(i + 1)));

const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const sheet = () => screen.getByRole('dialog');
/** The sheet's heading as the user reads it. */
const heading = () => within(sheet()).getByRole('heading', { level: 2 }).textContent;
/** The line under the heading: how many tracks are ticked. */
const subtitle = () => sheet().querySelector('.sheet__subtitle')!.textContent;
// Plain queries where a role query would weigh every one of 40 rows.
const boxes = () => [...sheet().querySelectorAll<HTMLInputElement>('input[type="checkbox"]')];
const ticks = () => boxes().map((b) => b.checked);
const addButton = () => within(sheet()).getByText(/^Add \d+ to queue$/).closest('button')!;
const pressButton = (name: string) => fireEvent.click(within(sheet()).getByRole('button', { name }));

function picker(open: boolean, url = 'https://www.youtube.com/playlist?list=PL1') {
  return <PlaylistPicker open={open} url={url} onClose={onClose} onAdd={onAdd} />;
}

async function openWith(playlist: Playlist) {
  backend.fetch_playlist.mockResolvedValue(playlist);
  const view = render(picker(true));
  await wait(100);
  return view;
}

beforeEach(() => {
  vi.useFakeTimers();
  backend = installFakeBackend();
  onAdd.mockReset();
  onClose.mockReset();
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
  useSettingsStore.getState().set({ lang: 'en' });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  removeFakeBackend();
});

describe('PlaylistPicker', () => {
  it('starts with every track ticked and hands back the ticked ones in playlist order', async () => {
    await openWith(playlistOf(40));
    expect(backend.fetch_playlist.mock.calls).toEqual([[{ url: 'https://www.youtube.com/playlist?list=PL1' }]]);
    expect(subtitle()).toBe('40 of 40 selected');
    expect(addButton().textContent).toBe('Add 40 to queue');
    expect(boxes()[1]!.closest('label')!.textContent).toBe('Track 2Channel 23:02');

    pressButton(en['b.selectNone']);
    expect(subtitle()).toBe('0 of 40 selected');
    expect(addButton().disabled).toBe(true);

    fireEvent.click(boxes()[6]!);
    fireEvent.click(boxes()[2]!);
    expect(addButton().textContent).toBe('Add 2 to queue');
    expect(addButton().disabled).toBe(false);
    fireEvent.click(addButton());
    expect(onAdd.mock.calls).toEqual([[[entry(3), entry(7)], playlistOf(40)]]);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('ticks and unticks entries with the same id together and adds both', async () => {
    await openWith(listed('Dupes', [entry(1), entry(2), entry(1, { title: 'Track 1 again' })]));

    fireEvent.click(boxes()[0]!);
    expect(ticks()).toEqual([false, true, false]);
    expect(addButton().textContent).toBe('Add 1 to queue');

    pressButton(en['b.selectAll']);
    expect(ticks()).toEqual([true, true, true]);
    fireEvent.click(boxes()[1]!);
    fireEvent.click(addButton());
    expect(onAdd.mock.calls.map(([picked]) => picked)).toEqual([[entry(1), entry(1, { title: 'Track 1 again' })]]);
  });

  it("heads an album with its artist, year and cover, and lists each track's artists", async () => {
    const album: Playlist = {
      ...listed('Blue Hours', [
        entry(1, { artist: 'Singer, Guest', channel: '' }),
        entry(2, { artist: '', channel: 'Uploader' }),
        // Listed by its page's link alone: shown by its link.
        entry(3, { title: '', url: 'https://open.spotify.com/track/t3' }),
      ]),
      kind: 'album',
      artist: 'Singer',
      year: '2019',
      thumbnail: 'https://i.scdn.co/image/cover640',
    };
    await openWith(album);
    expect(heading()).toBe('Blue Hours');
    const header = sheet().querySelector('.picker__album')!;
    expect(header.textContent).toBe('AlbumSinger2019');
    expect(header.querySelector('img')!.getAttribute('src')).toBe('https://i.scdn.co/image/cover640');
    expect(boxes().map((b) => b.closest('label')!.textContent)).toEqual([
      'Track 1Singer, Guest3:01',
      'Track 2Uploader3:02',
      'open.spotify.com · track/t3Channel 33:03',
    ]);
  });

  it('names no album for a playlist, even one with an owner and a cover', async () => {
    await openWith({ ...playlistOf(2), artist: 'Owner', thumbnail: 'https://img.example/mix.jpg' });
    expect(sheet().querySelector('.picker__album')).toBeNull();
    expect(sheet().querySelector('img')).toBeNull();
  });

  it.each([
    { lang: 'en' as const, total: 150, note: 'Showing 100 of 150 tracks: the list\'s page shows only these.' },
    { lang: 'vi' as const, total: 150, note: 'Đang hiện 100 trên 150 bài: trang của danh sách chỉ liệt kê chừng này.' },
    { lang: 'en' as const, total: 100, note: null },
    { lang: 'en' as const, total: 0, note: null },
  ])('says when the list holds more than it shows ($lang, $total in all)', async ({ lang, total, note }) => {
    useSettingsStore.getState().set({ lang });
    await openWith({ ...playlistOf(100), total });
    expect(sheet().querySelector('.picker__partial')?.textContent ?? null).toBe(note);
    expect(boxes()).toHaveLength(100);
  });

  it.each([
    ['Mix of the Week', 'Mix of the Week'],
    ['', en['pl.title']],
  ])('heads a playlist titled %j with %j', async (title, shown) => {
    await openWith(playlistOf(2, title));
    expect(heading()).toBe(shown);
  });

  it('shows the loading state, then a failure that leaves only cancelling', async () => {
    const answer = deferred<Playlist>();
    backend.fetch_playlist.mockReturnValue(answer.promise);
    render(picker(true));
    await wait(100);
    expect(heading()).toBe(en['pl.title']);
    expect(within(sheet()).getByText(en['pl.loading'])).toBeTruthy();
    expect(addButton().disabled).toBe(true);

    await act(async () => answer.reject('@url_invalid'));
    expect(within(sheet()).getByText(en['e.url_invalid'])).toBeTruthy();
    expect(boxes()).toEqual([]);
    expect(addButton().disabled).toBe(true);

    pressButton(en['b.cancel']);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onAdd).not.toHaveBeenCalled();
  });

  it('says a failure in a sentence in the chosen language, with the tool’s words behind Details', async () => {
    backend.fetch_playlist.mockRejectedValue('@http_403|HTTP Error 403: Forbidden');
    render(picker(true));
    await wait(100);
    expect(within(sheet()).getByRole('alert').textContent).toBe(en['e.http_403']);
    pressButton(en['b.details']);
    expect(sheet().querySelector('pre')!.textContent).toBe('HTTP Error 403: Forbidden');

    act(() => useSettingsStore.getState().set({ lang: 'vi' }));
    expect(within(sheet()).getByRole('alert').textContent).toBe(viText['e.http_403']);
  });

  it('drops the answer of a load made stale by closing and reopening', async () => {
    const answers = [deferred<Playlist>(), deferred<Playlist>()];
    backend.fetch_playlist.mockReturnValueOnce(answers[0]!.promise).mockReturnValueOnce(answers[1]!.promise);
    const { rerender } = render(picker(true));
    await wait(100);
    rerender(picker(false));
    await wait(400);
    rerender(picker(true));
    await wait(100);
    expect(backend.fetch_playlist).toHaveBeenCalledTimes(2);

    await act(async () => answers[0]!.resolve(playlistOf(3, 'Old')));
    expect(within(sheet()).getByText(en['pl.loading'])).toBeTruthy();

    await act(async () => answers[1]!.resolve(playlistOf(2, 'New')));
    expect(heading()).toBe('New');
    expect(ticks()).toEqual([true, true]);
  });

  it('loads again when the link changes while open, dropping the first answer', async () => {
    const first = deferred<Playlist>();
    backend.fetch_playlist.mockReturnValueOnce(first.promise).mockResolvedValueOnce(playlistOf(1, 'Second'));
    const { rerender } = render(picker(true, 'https://www.youtube.com/playlist?list=A'));
    await wait(100);
    rerender(picker(true, 'https://www.youtube.com/playlist?list=B'));
    await wait(0);
    await act(async () => first.resolve(playlistOf(5, 'First')));

    expect(backend.fetch_playlist.mock.calls.map(([args]) => args.url)).toEqual([
      'https://www.youtube.com/playlist?list=A',
      'https://www.youtube.com/playlist?list=B',
    ]);
    expect(heading()).toBe('Second');
    expect(boxes()).toHaveLength(1);
  });
});
