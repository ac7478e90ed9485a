import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastStack } from '../../feedback/ToastStack';
import { useToastStore } from '../../feedback/useToastStore';
import { useFrameStore } from '../../stores/useFrameStore';
import en from '../../i18n/en.json';
import { handOverText, requestInputFocus } from '../../stores/useInputStore';
import { useQueueStore } from '../../stores/useQueueStore';
import { useSettingsStore } from '../../settings/useSettingsStore';
import { useToolStore } from '../../stores/useToolStore';
import type { Playlist, PlaylistEntry, TrackInfo } from '../../wire';
import { DownloadPage } from './DownloadPage';
import { deferred } from '../../test/deferred';
import { installFakeBackend, removeFakeBackend, type FakeBackend } from '../../test/fakeBackend';
import { resetStores } from '../../test/resetStores';
import { playlistOf } from '../../test/playlist';

let backend: FakeBackend;

const input = () => screen.getByLabelText(en['dl.hint']) as HTMLInputElement;
const type = (text: string) => fireEvent.change(input(), { target: { value: text } });
const wait = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const queryButton = (name: string) => screen.queryByRole('button', { name });
const lookups = () => backend.fetch_info.mock.calls.length + backend.search_tracks.mock.calls.length;
const items = () => {
  const { order, byId } = useQueueStore.getState();
  return order.map((id) => byId[id]!);
};
const toastTexts = () => useToastStore.getState().toasts.map((x) => x.text);
/** The headings of the lookup's view: the preview's title or the results' heading. */
const shownTitles = () => screen.queryAllByRole('heading', { level: 3 }).map((h) => h.textContent);

const track = (over: Partial<TrackInfo> = {}): TrackInfo => ({
  source: 'youtube',
  url: 'https://www.youtube.com/watch?v=a1',
  title: 'First Song',
  artist: 'First Artist',
  album: '',
  year: '',
  thumbnail: 'https://i.ytimg.com/vi/a1/hq.jpg',
  duration: 187,
  ...over,
});

const entry = (n: number, over: Partial<PlaylistEntry> = {}): PlaylistEntry => ({
  id: `v${n}`,
  url: `https://www.youtube.com/watch?v=v${n}`,
  title: `Track ${n}`,
  channel: `Channel ${n}`,
  duration: 60 + n,
  thumbnail: `https://i.ytimg.com/vi/v${n}/hq.jpg`,
  artist: '',
  position: n,
  ...over,
});

/** Types the text and lets the lookup's pause pass and its answer land. */
async function lookUp(text: string) {
  type(text);
  await wait(500);
}

function renderPage() {
  return render(
    <>
      <DownloadPage />
      <ToastStack />
    </>,
  );
}

beforeEach(() => {
  vi.useFakeTimers();
  backend = installFakeBackend();
  resetStores();
  useSettingsStore.getState().set({ lang: 'en', clipWatch: false, parallel: 1 });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  removeFakeBackend();
});

describe('lookup', () => {
  it('waits for the text to rest: one letter calls nothing, two letters search once, a keystroke restarts the wait', async () => {
    renderPage();

    type('a');
    expect(screen.getByLabelText(en['dl.hint']).closest('.text-field')!.querySelector('.loading-indicator')).not.toBeNull();
    await wait(500);
    expect(lookups()).toBe(0);
    expect(document.querySelector('.lookup-placeholder')).toBeNull();
    expect(document.querySelector('.loading-indicator')).toBeNull();

    type('ab');
    await wait(400);
    type('abc');
    await wait(499);
    expect(lookups()).toBe(0);
    await wait(1);
    expect(backend.search_tracks.mock.calls).toEqual([[{ query: 'abc' }]]);
    expect(backend.fetch_info).not.toHaveBeenCalled();
  });

  it.each([
    ['succeeds', (d: ReturnType<typeof deferred<TrackInfo>>) => d.resolve(track({ title: 'Stale Song' }))],
    ['fails', (d: ReturnType<typeof deferred<TrackInfo>>) => d.reject('@unknown')],
  ])('drops an older lookup whose answer arrives late, whether it %s', async (_, settleOld) => {
    const answers = [deferred<TrackInfo>(), deferred<TrackInfo>()];
    backend.fetch_info.mockImplementationOnce(() => answers[0]!.promise);
    backend.fetch_info.mockImplementationOnce(() => answers[1]!.promise);
    renderPage();

    await lookUp('https://www.youtube.com/watch?v=old');
    await lookUp('https://www.youtube.com/watch?v=new');
    await act(async () => answers[1]!.resolve(track({ title: 'Fresh Song' })));
    await act(async () => settleOld(answers[0]!));

    expect(shownTitles()).toEqual(['Fresh Song']);
    expect(screen.queryByText('Stale Song')).toBeNull();
    expect(screen.queryByText(en['e.unknown'])).toBeNull();
  });

  it.each([
    ['a full stop', 'Listen to https://youtu.be/abc.'],
    ['a closing bracket', '(see https://youtu.be/abc)'],
    ['the same link twice', 'https://youtu.be/abc https://youtu.be/abc!'],
  ])('looks a link followed by %s up without it', async (_, text) => {
    renderPage();
    await lookUp(text);
    expect(backend.fetch_info.mock.calls).toEqual([[{ url: 'https://youtu.be/abc' }]]);
  });

  it('shows a failed lookup in its own words and keeps Download disabled', async () => {
    backend.fetch_info.mockRejectedValue('@spotify_only_track');
    renderPage();
    await lookUp('https://open.spotify.com/artist/1');

    expect(screen.getByText(en['e.spotify_only_track'])).toBeTruthy();
    expect(button(en['dl.button']).disabled).toBe(true);
  });

  it('says a blocked lookup in a sentence, with the tool’s line behind Details', async () => {
    backend.fetch_info.mockRejectedValue('@http_403|HTTP Error 403: Forbidden');
    renderPage();
    await lookUp('https://youtu.be/abc');

    expect(document.querySelector('.lookup-error [role=alert]')!.textContent).toBe(en['e.http_403']);
    fireEvent.click(button(en['b.details']));
    expect(document.querySelector('.lookup-error pre')!.textContent).toBe('HTTP Error 403: Forbidden');
  });

  it.each([
    { link: 'https://www.youtube.com/playlist?list=PL1', found: 'dl.playlistFound', open: 'dl.playlist' },
    { link: 'https://open.spotify.com/playlist/37i9dQZF1DX?si=x', found: 'dl.playlistFound', open: 'dl.playlist' },
    { link: 'https://open.spotify.com/intl-de/album/4aawyAB9', found: 'dl.albumFound', open: 'dl.album' },
  ] as const)('leaves the list page $link to the picker without asking the backend', async ({ link, found, open }) => {
    renderPage();
    await lookUp(link);
    await wait(1000);

    expect(screen.getByText(en[found])).toBeTruthy();
    expect(button(en[open]).disabled).toBe(false);
    expect(lookups()).toBe(0);
    expect(backend.fetch_playlist).not.toHaveBeenCalled();
  });

  it('offers the recordings of a link that holds several in the picker, each queued by its own link', async () => {
    const page = 'http://127.0.0.1:8080/album.html';
    const recordings = [1, 2, 3].map((n) =>
      entry(n, { id: `album-${n}`, url: `http://127.0.0.1:8080/${n}.mp3`, title: `Album (${n})`, channel: '' }),
    );
    backend.fetch_info.mockRejectedValue('@several_recordings');
    backend.fetch_playlist.mockResolvedValue(playlistOf('Album', recordings));
    renderPage();
    await lookUp(page);

    expect(document.querySelector('.lookup-error')).toBeNull();
    expect(screen.getByText(en['dl.playlistFound'])).toBeTruthy();
    expect(button(en['dl.button']).disabled).toBe(true);
    fireEvent.click(button(en['dl.playlist']));
    await wait(100);
    expect(backend.fetch_playlist.mock.calls).toEqual([[{ url: page }]]);
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Album' })).getByRole('button', { name: 'Add 3 to queue' }));

    expect(items().map((x) => [x.url, x.info?.title, x.info?.source])).toEqual(
      recordings.map((r) => [r.url, r.title, 'other']).reverse(),
    );
    expect(toastTexts()).toEqual(['3 added to the queue']);
  });

  it.each([
    ['with', 'https://www.youtube.com/watch?v=a1&list=PL1', true],
    ['without', 'https://www.youtube.com/watch?v=a1', false],
  ])('looks a video link %s a list parameter up as one track', async (_, url, offersPicker) => {
    backend.fetch_info.mockResolvedValue(track({ url }));
    renderPage();
    await lookUp(url);

    expect(backend.fetch_info.mock.calls).toEqual([[{ url }]]);
    const card = screen.getByRole('article', { name: 'First Song' });
    expect(within(card).queryByRole('button', { name: en['dl.playlist'] }) !== null).toBe(offersPicker);
  });
});

describe('adding', () => {
  it('queues every link of a text with several, each without info', async () => {
    renderPage();
    type('https://youtu.be/one, https://www.tiktok.com/@a/video/2');
    expect(screen.getByText('2 links will be added to the queue.')).toBeTruthy();
    await wait(1000);
    expect(lookups()).toBe(0);

    fireEvent.click(button(en['dl.button']));

    expect(items().map((x) => [x.url, x.info])).toEqual([
      ['https://www.tiktok.com/@a/video/2', null],
      ['https://youtu.be/one', null],
    ]);
    expect(toastTexts()).toEqual(['2 added to the queue']);
    expect(input().value).toBe('');
    expect(button(en['dl.button']).disabled).toBe(true);
  });

  it("queues the chosen search result as the preview, with its channel's artist and no lookup", async () => {
    const results = [entry(1), entry(2, { title: 'Wanted', channel: 'The Band - Topic' })];
    backend.search_tracks.mockResolvedValue(results);
    renderPage();
    await lookUp('wanted song');

    fireEvent.click(screen.getByRole('button', { name: /Wanted/ }));
    await wait(1000);

    expect(input().value).toBe(results[1]!.url);
    expect(backend.fetch_info).not.toHaveBeenCalled();
    const card = screen.getByRole('article', { name: 'Wanted' });
    expect(within(card).getByText('The Band')).toBeTruthy();

    fireEvent.click(button(en['dl.button']));
    expect(items()).toHaveLength(1);
    expect(items()[0]).toMatchObject({
      url: results[1]!.url,
      edited: false,
      info: { source: 'youtube', title: 'Wanted', artist: 'The Band', album: '', year: '', duration: 62 },
    });
  });

  it.each([
    ['the Download button', () => fireEvent.click(button(en['dl.button']))],
    ['Enter in the input', () => fireEvent.keyDown(input(), { key: 'Enter' })],
  ])('adds a preview through %s', async (_, press) => {
    backend.fetch_info.mockResolvedValue(track());
    renderPage();
    await lookUp('https://www.youtube.com/watch?v=a1');
    press();
    expect(items()).toHaveLength(1);
    expect(toastTexts()).toEqual(['1 added to the queue']);
  });

  describe('Enter while the preview loads', () => {
    const enter = () => fireEvent.keyDown(input(), { key: 'Enter' });

    it('queues the track once, when the preview arrives', async () => {
      const answer = deferred<TrackInfo>();
      backend.fetch_info.mockImplementationOnce(() => answer.promise);
      renderPage();
      type('https://www.youtube.com/watch?v=a1');
      enter(); // during the pause before the lookup
      await wait(500);
      enter(); // while the backend looks it up
      expect(items()).toEqual([]);

      await act(async () => answer.resolve(track()));
      await wait(1000);

      expect(items().map((x) => [x.url, x.info?.title])).toEqual([['https://www.youtube.com/watch?v=a1', 'First Song']]);
      expect(toastTexts()).toEqual(['1 added to the queue']);
      expect(input().value).toBe('');
    });

    it.each([
      [
        'the lookup fails',
        async (answer: ReturnType<typeof deferred<TrackInfo>>) => {
          await act(async () => answer.reject('@unknown'));
          expect(screen.getByText(en['e.unknown'])).toBeTruthy();
        },
      ],
      [
        'the text changed',
        async (answer: ReturnType<typeof deferred<TrackInfo>>) => {
          backend.fetch_info.mockResolvedValueOnce(track({ url: 'https://youtu.be/b2', title: 'Second' }));
          await lookUp('https://youtu.be/b2');
          await act(async () => answer.resolve(track()));
          expect(shownTitles()).toEqual(['Second']);
        },
      ],
      [
        'words were searched',
        async (answer: ReturnType<typeof deferred<TrackInfo>>) => {
          backend.search_tracks.mockResolvedValue([entry(1)]);
          type('some words');
          enter();
          await wait(500);
          await act(async () => answer.resolve(track()));
          expect(shownTitles()).toEqual([en['dl.results']]);
        },
      ],
    ])('queues nothing when %s', async (_, then) => {
      const answer = deferred<TrackInfo>();
      backend.fetch_info.mockImplementationOnce(() => answer.promise);
      renderPage();
      await lookUp('https://www.youtube.com/watch?v=a1');
      enter();

      await then(answer);
      await wait(1000);

      expect(items()).toEqual([]);
      expect(toastTexts()).toEqual([]);
      expect(input().value).not.toBe('');
    });
  });

  it('does nothing on Enter while search results are shown', async () => {
    backend.search_tracks.mockResolvedValue([entry(1)]);
    renderPage();
    await lookUp('some words');
    expect(shownTitles()).toEqual([en['dl.results']]);

    fireEvent.keyDown(input(), { key: 'Enter' });

    expect(items()).toEqual([]);
    expect(toastTexts()).toEqual([]);
    expect(input().value).toBe('some words');
  });

  it('refuses while yt-dlp is missing and keeps the text', async () => {
    useToolStore.setState({ status: { ytdlp: null, ffmpeg: '7.1', deno: null } });
    renderPage();
    type('https://youtu.be/one https://youtu.be/two');

    fireEvent.click(button(en['dl.button']));

    expect(items()).toEqual([]);
    expect(toastTexts()).toEqual([en['toast.needYtdlp']]);
    expect(input().value).toBe('https://youtu.be/one https://youtu.be/two');
  });

  it('uses the quality chosen on the page until the setting changes', async () => {
    renderPage();
    const chip = (name: string) => screen.getByRole('radio', { name });
    expect(chip(en['q.best']).getAttribute('aria-checked')).toBe('true');

    fireEvent.click(chip('320 kbps'));
    type('https://youtu.be/one https://youtu.be/two');
    fireEvent.click(button(en['dl.button']));
    expect(items().map((x) => x.quality)).toEqual(['320', '320']);
    expect(useSettingsStore.getState().s.quality).toBe('best');

    act(() => useSettingsStore.getState().set({ quality: '128' }));
    expect(chip('128 kbps').getAttribute('aria-checked')).toBe('true');
  });

  it('queues the tracks chosen in the playlist picker as they are listed, then empties the input', async () => {
    const playlist = playlistOf('Mix', [entry(1), entry(2), entry(3)]);
    backend.fetch_playlist.mockResolvedValue(playlist);
    renderPage();
    await lookUp('https://www.youtube.com/playlist?list=PL1');

    fireEvent.click(button(en['dl.playlist']));
    await wait(100);
    expect(backend.fetch_playlist.mock.calls).toEqual([[{ url: 'https://www.youtube.com/playlist?list=PL1' }]]);
    const sheet = screen.getByRole('dialog', { name: 'Mix' });
    fireEvent.click(within(sheet).getByRole('checkbox', { name: /Track 2/ }));
    fireEvent.click(within(sheet).getByRole('button', { name: 'Add 2 to queue' }));

    expect(items().map((x) => [x.info, x.edited])).toEqual([
      [{ source: 'youtube', url: entry(3).url, title: 'Track 3', artist: 'Channel 3', album: '', year: '', thumbnail: entry(3).thumbnail, duration: 63 }, false],
      [{ source: 'youtube', url: entry(1).url, title: 'Track 1', artist: 'Channel 1', album: '', year: '', thumbnail: entry(1).thumbnail, duration: 61 }, false],
    ]);
    expect(toastTexts()).toEqual(['2 added to the queue']);
    expect(input().value).toBe('');
  });
});

describe('adding from a Spotify album', () => {
  it('queues each picked track as a Spotify track job that knows its album and its place in it', async () => {
    const tracks = [1, 2, 3].map((n) =>
      entry(n, { id: `t${n}`, url: `https://open.spotify.com/track/t${n}`, channel: '', artist: `Singer ${n}`, thumbnail: '' }),
    );
    const album: Playlist = { ...playlistOf('Blue Hours', tracks), kind: 'album', artist: 'Singer', year: '2019', thumbnail: 'https://i.scdn.co/image/c640', total: 3 };
    backend.fetch_playlist.mockResolvedValue(album);
    renderPage();
    await lookUp('https://open.spotify.com/album/blue');
    fireEvent.click(button(en['dl.album']));
    await wait(100);
    fireEvent.click(within(screen.getByRole('dialog', { name: 'Blue Hours' })).getByRole('checkbox', { name: /Track 1/ }));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Add 2 to queue' }));

    expect(items().map((x) => [x.url, x.info, x.list])).toEqual(
      [2, 3]
        .map((n) => [
          `https://open.spotify.com/track/t${n}`,
          { source: 'spotify', url: `https://open.spotify.com/track/t${n}`, title: `Track ${n}`, artist: `Singer ${n}`, album: 'Blue Hours', year: '2019', thumbnail: 'https://i.scdn.co/image/c640', duration: 60 + n },
          { kind: 'album', name: 'Blue Hours', artist: 'Singer', position: n, count: 3 },
        ])
        .reverse(),
    );
    expect(screen.getAllByText(/^Blue Hours · \d\/3$/).map((line) => line.textContent)).toEqual(['Blue Hours · 2/3', 'Blue Hours · 3/3']);
    expect(toastTexts()).toEqual(['2 added to the queue']);
  });
});

describe('tag editing', () => {
  async function openEditor() {
    backend.fetch_info.mockResolvedValueOnce(track());
    renderPage();
    await lookUp('https://www.youtube.com/watch?v=a1');
    fireEvent.click(button(en['dl.editTags']));
  }
  const card = () => screen.getByRole('article');
  const editedMark = () => within(card()).queryByText(en['dl.tagsEdited']);

  it('marks the preview as edited and sends the changed tags with edited set', async () => {
    await openEditor();
    expect(editedMark()).toBeNull();

    fireEvent.change(screen.getByLabelText(en['tag.title']), { target: { value: 'Better Title' } });

    // A label that says what happened, not a second "Edit tags" that looks like the button beside it.
    expect(editedMark()!.textContent).toBe('Tags edited');
    expect(editedMark()!.closest('button, [role="button"], [tabindex]')).toBeNull();
    expect(within(card()).queryAllByText(en['dl.editTags'])).toHaveLength(0);
    expect(within(card()).getAllByRole('button', { name: en['dl.editTags'] })).toHaveLength(1);
    expect(within(card()).getByRole('heading').textContent).toBe('Better Title');
    fireEvent.click(button(en['dl.button']));
    expect(items()[0]).toMatchObject({ edited: true, info: { title: 'Better Title', artist: 'First Artist' } });
  });

  it('forgets the edit when the text changes', async () => {
    await openEditor();
    fireEvent.change(screen.getByLabelText(en['tag.artist']), { target: { value: 'Someone' } });

    backend.fetch_info.mockResolvedValueOnce(track({ url: 'https://youtu.be/b2', title: 'Second' }));
    await lookUp('https://youtu.be/b2');

    expect(editedMark()).toBeNull();
    expect(screen.queryByLabelText(en['tag.title'])).toBeNull();
    fireEvent.click(button(en['dl.button']));
    expect(items()[0]).toMatchObject({ edited: false, info: { title: 'Second', artist: 'First Artist' } });
  });

  it.each([
    ['19a9', '199'],
    ['abc', ''],
    ['20245', '2024'],
    ['2 0 2 4', '2024'],
  ])('keeps only four digits of a year typed as %j', async (typed, kept) => {
    await openEditor();
    const year = screen.getByLabelText(en['tag.year']) as HTMLInputElement;
    fireEvent.change(year, { target: { value: typed } });
    expect(year.value).toBe(kept);
  });
});

describe('input', () => {
  it('takes the focus with its content selected when created and on each request, and takes handed-over text', async () => {
    renderPage();
    expect(document.activeElement).toBe(input());

    useFrameStore.setState({ page: 'history' });
    act(() => handOverText('https://youtu.be/handed'));
    expect(input().value).toBe('https://youtu.be/handed');
    expect(useFrameStore.getState().page).toBe('download');

    input().blur();
    act(() => requestInputFocus());
    expect(document.activeElement).toBe(input());
    expect([input().selectionStart, input().selectionEnd]).toEqual([0, 'https://youtu.be/handed'.length]);
  });

  it('empties and focuses on Clear, which shows only with text', async () => {
    renderPage();
    expect(queryButton(en['dl.clearInput'])).toBeNull();
    type('something');
    input().blur();

    fireEvent.click(button(en['dl.clearInput']));

    expect(input().value).toBe('');
    expect(document.activeElement).toBe(input());
    expect(queryButton(en['dl.clearInput'])).toBeNull();
  });

  it.each([
    ['the backend clipboard', '  https://youtu.be/x  ', undefined, 'https://youtu.be/x', []],
    ['the web view clipboard', null, ' words ', 'words', []],
    ['neither', null, null, '', [en['toast.pasteEmpty']]],
    ['an empty clipboard', '   ', undefined, '', [en['toast.pasteEmpty']]],
  ])('pastes from %s', async (_, fromBackend, fromWebView, shown, toasts) => {
    if (fromBackend === null) backend.read_clipboard.mockRejectedValue('@no_clipboard');
    else backend.read_clipboard.mockResolvedValue(fromBackend);
    const readText = vi.fn(() => (fromWebView == null ? Promise.reject(new Error('denied')) : Promise.resolve(fromWebView)));
    Object.defineProperty(navigator, 'clipboard', { value: { readText }, configurable: true });
    renderPage();

    fireEvent.click(button(en['dl.paste']));
    await wait(0);

    expect(input().value).toBe(shown);
    expect(toastTexts()).toEqual(toasts);
  });

  it('highlights the site of the first link', () => {
    renderPage();
    const on = () => [...document.querySelectorAll('.dl-input__source--on')].map((x) => x.textContent);
    expect(on()).toEqual([]);
    type('https://open.spotify.com/track/1 https://youtu.be/x');
    expect(on()).toEqual(['Spotify']);
    type('https://example.com/a');
    expect(on()).toEqual([]);
    // The sites are words to read: nothing to press or to reach with Tab.
    for (const site of ['YouTube', 'TikTok', 'Spotify']) {
      expect(screen.queryByRole('button', { name: site })).toBeNull();
      expect(screen.getByText(site).closest('button, a, [tabindex]')).toBeNull();
    }
  });
});

describe('clipboard offer', () => {
  function clipboardHolds(text: string) {
    backend.read_clipboard.mockResolvedValue(text);
  }
  const focusWindow = () => act(async () => void window.dispatchEvent(new Event('focus')));
  const offer = () => screen.queryByText(en['clip.found']);

  it('offers nothing for links of unknown sites', async () => {
    clipboardHolds('see https://example.com/song');
    useSettingsStore.getState().set({ clipWatch: true });
    renderPage();
    await wait(0);
    // Only the first few kilobytes of whatever another program put there.
    expect(backend.read_clipboard).toHaveBeenCalledWith({ max_bytes: 4096 });
    expect(offer()).toBeNull();
  });

  it('offers a supported link once per clipboard text', async () => {
    clipboardHolds('look: https://example.com/x https://youtu.be/first');
    useSettingsStore.getState().set({ clipWatch: true });
    renderPage();
    await wait(0);
    expect(screen.getByText('https://youtu.be/first')).toBeTruthy();

    fireEvent.click(button(en['clip.dismiss']));
    expect(offer()).toBeNull();
    await focusWindow();
    expect(offer()).toBeNull();

    clipboardHolds('https://youtu.be/second');
    await focusWindow();
    expect(screen.getByText('https://youtu.be/second')).toBeTruthy();

    fireEvent.click(button(en['clip.use']));
    expect(input().value).toBe('https://youtu.be/second');
    expect(offer()).toBeNull();
    await wait(500);
    expect(backend.fetch_info.mock.calls).toEqual([[{ url: 'https://youtu.be/second' }]]);

    // Used texts are not offered again, even once the input is empty.
    type('');
    await focusWindow();
    expect(offer()).toBeNull();
  });

  it('shows the offer only while the input is empty, and none once the watch is off', async () => {
    clipboardHolds('https://youtu.be/first');
    useSettingsStore.getState().set({ clipWatch: true });
    renderPage();
    await wait(0);
    type('typed');
    expect(offer()).toBeNull();
    type('');
    await wait(0);
    expect(offer()).not.toBeNull();

    act(() => useSettingsStore.getState().set({ clipWatch: false }));
    expect(offer()).toBeNull();
  });
});
