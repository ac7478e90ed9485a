import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { DownloadReq, Playlist, TrackInfo } from '../../wire';
import { FAKE_OUT_DIR, FakeHost } from './fakeHost';
import { openApp } from './openApp';
import { launchBrowser } from './openShowcase';
import { cover } from './pictures';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

const input = (page: Page) => page.getByRole('textbox', { name: 'Paste a link or type a song name' });
const downloadButton = (page: Page) => page.getByRole('button', { name: 'Download MP3', exact: true });
const queueRows = (page: Page) => page.getByRole('region', { name: 'Queue' }).getByRole('listitem');
const rowStatus = (page: Page, title: string) =>
  queueRows(page).filter({ hasText: title }).locator('.queue-row__status').textContent();
const toast = (page: Page, text: string) => page.getByRole('status').getByText(text, { exact: true });

const requests = (host: FakeHost) => host.callsOf('start_download').map((c) => (c.args as { req: DownloadReq }).req);

const SONG: TrackInfo = {
  source: 'youtube',
  url: 'https://www.youtube.com/watch?v=song1',
  title: 'Song One',
  artist: 'The Band',
  album: 'First Album',
  year: '2021',
  thumbnail: '',
  duration: 187,
};

/** The time of the page's latest input event, by the clock the fake host stamps calls with. */
async function trackInputTimes(page: Page) {
  await page.evaluate(() => {
    const w = window as unknown as { __lastInput: number };
    document.addEventListener('input', () => (w.__lastInput = performance.now()), true);
  });
  return () => page.evaluate(() => (window as unknown as { __lastInput: number }).__lastInput);
}

describe('looking up what is typed', () => {
  it('searches words once, 500 ms after the last key, and never for a single letter', async () => {
    const { page, host, errors } = await openApp(browser, {
      script: (h) =>
        h.answer('search_tracks', [
          { id: 'r1', url: 'https://www.youtube.com/watch?v=r1', title: 'Abba Gold', channel: 'ABBA', duration: 245, thumbnail: '' },
        ]),
    });
    const lastInput = await trackInputTimes(page);
    await input(page).click();
    await page.keyboard.type('a');
    await page.waitForTimeout(800);
    expect(host.callsOf('search_tracks')).toEqual([]);

    await page.keyboard.type('b');
    const typedAt = await lastInput();
    const [search] = await host.waitForCalls('search_tracks');
    expect(search!.args).toEqual({ query: 'ab' });
    expect(search!.at - typedAt).toBeGreaterThanOrEqual(499);
    await page.getByRole('heading', { name: 'Results' }).waitFor();
    await page.getByText('Abba Gold').waitFor();
    await page.waitForTimeout(700);
    expect(host.callsOf('search_tracks')).toHaveLength(1);
    expect(host.callsOf('fetch_info')).toEqual([]);
    expect(errors).toEqual([]);
  });

  it('shows only the latest lookup: a late answer for an older text is dropped, a failure is shown', async () => {
    const { page, host } = await openApp(browser, {
      script: (h) =>
        h
          .answerOnce('fetch_info', FakeHost.later(1500, SONG))
          .answerOnce('fetch_info', FakeHost.fail('@spotify_only_track')),
    });
    await input(page).fill(SONG.url);
    await host.waitForCalls('fetch_info');
    await input(page).fill('https://open.spotify.com/artist/xyz');
    const alert = page.getByRole('alert').filter({ hasText: 'not artists, episodes or shows' });
    await alert.waitFor();
    expect(host.callsOf('fetch_info').map((c) => c.args)).toEqual([
      { url: SONG.url },
      { url: 'https://open.spotify.com/artist/xyz' },
    ]);
    // Well after the first answer came back, the failure still stands and nothing can be added.
    await page.waitForTimeout(1500);
    expect(await alert.isVisible()).toBe(true);
    expect(await page.getByRole('article').count()).toBe(0);
    expect(await downloadButton(page).isDisabled()).toBe(true);
  });
});

describe('adding to the queue', () => {
  it('queues two pasted links as they are, two jobs at once with the settings of the moment', async () => {
    const { page, host, errors } = await openApp(browser, { settings: { parallel: 2, quality: '192', nameTpl: 'title' } });
    await input(page).fill('first https://youtu.be/aaa, then https://youtu.be/bbb.');
    await page.getByText('2 links will be added to the queue.').waitFor();
    await downloadButton(page).click();
    await toast(page, '2 added to the queue').waitFor();
    await host.waitForCalls('start_download', 2);

    const [first, second] = requests(host);
    // Every field of the request, in the backend's order.
    expect(Object.keys(first!)).toEqual([
      'id', 'url', 'out_dir', 'quality', 'crop_thumb', 'info', 'edited',
      'name_tpl', 'artist_folder', 'dup', 'speed_limit', 'cookies_browser', 'proxy', 'list', 'list_folder', 'id3v24', 'lyrics',
    ]);
    expect(first).toMatchObject({ url: 'https://youtu.be/aaa', info: null, edited: false, quality: '192', out_dir: FAKE_OUT_DIR, name_tpl: 'title' });
    expect(second).toMatchObject({ url: 'https://youtu.be/bbb', info: null, edited: false });
    expect(first!.id).not.toBe(second!.id);
    expect(host.callsOf('fetch_info')).toEqual([]);
    expect(await input(page).inputValue()).toBe('');
    expect(await downloadButton(page).isDisabled()).toBe(true);
    expect(errors).toEqual([]);
  });

  it('sends the edited tags with edited = true', async () => {
    const { page, host } = await openApp(browser, { script: (h) => h.answer('fetch_info', SONG) });
    await input(page).fill(SONG.url);
    const card = page.getByRole('article', { name: 'Song One' });
    await card.waitFor();
    expect(host.callsOf('fetch_info').map((c) => c.args)).toEqual([{ url: SONG.url }]);

    await card.getByRole('button', { name: 'Edit tags' }).click();
    await page.getByRole('textbox', { name: 'Title' }).fill('Song One (Live)');
    await page.getByRole('textbox', { name: 'Year' }).fill('20a241');
    expect(await page.getByRole('textbox', { name: 'Year' }).inputValue()).toBe('2024');
    await page.getByRole('article', { name: 'Song One (Live)' }).getByText('Tags edited', { exact: true }).waitFor();
    await downloadButton(page).click();

    const [req] = await host.waitForCalls('start_download').then(() => requests(host));
    expect(req).toMatchObject({ url: SONG.url, edited: true, info: { ...SONG, title: 'Song One (Live)', year: '2024' } });
    await toast(page, '1 added to the queue').waitFor();
  });

  it('opens the picker for a playlist link and queues only the ticked track', async () => {
    const list: Playlist = {
      title: 'Road Trip',
      kind: 'playlist',
      artist: '',
      year: '',
      thumbnail: '',
      total: 3,
      entries: [1, 2, 3].map((n) => ({
        id: `v${n}`,
        url: `https://www.youtube.com/watch?v=v${n}`,
        title: `Track ${n}`,
        channel: `Channel ${n}`,
        artist: '',
        duration: 60 * n + 5,
        thumbnail: '',
        position: n,
      })),
    };
    const link = 'https://www.youtube.com/playlist?list=PLroad';
    const { page, host, errors } = await openApp(browser, { script: (h) => h.answer('fetch_playlist', list) });
    await input(page).fill(link);
    await page.getByText('Playlist link detected. Pick the tracks you want.').waitFor();
    expect(host.callsOf('fetch_info')).toEqual([]);
    await page.getByRole('button', { name: 'Choose tracks from playlist' }).click();

    const sheet = page.getByRole('dialog', { name: 'Road Trip' });
    await sheet.getByText('3 of 3 selected').waitFor();
    expect(host.callsOf('fetch_playlist').map((c) => c.args)).toEqual([{ url: link }]);
    await sheet.getByRole('button', { name: 'Select none' }).click();
    expect(await sheet.getByRole('button', { name: 'Add 0 to queue' }).isDisabled()).toBe(true);
    await sheet.getByRole('checkbox', { name: /Track 2/ }).check();
    await sheet.getByText('1 of 3 selected').waitFor();
    await sheet.getByRole('button', { name: 'Add 1 to queue' }).click();
    await sheet.waitFor({ state: 'detached' });

    await host.waitForCalls('start_download');
    await page.waitForTimeout(300);
    expect(requests(host)).toHaveLength(1);
    expect(requests(host)[0]).toMatchObject({
      url: 'https://www.youtube.com/watch?v=v2',
      edited: false,
      info: { source: 'youtube', url: 'https://www.youtube.com/watch?v=v2', title: 'Track 2', artist: 'Channel 2', album: '', year: '', duration: 125 },
      list: { kind: 'playlist', name: 'Road Trip', artist: '', position: 2, count: 3 },
    });
    await toast(page, '1 added to the queue').waitFor();
    expect(await input(page).inputValue()).toBe('');

    // The playlist's one job ends: its playlist file lists the saved track.
    await host.progress(requests(host)[0]!.id, { stage: 'done', percent: 100, file: `${FAKE_OUT_DIR}/Track 2.mp3` });
    const [saved] = await host.waitForCalls('save_playlist_file');
    expect(saved!.args).toEqual({
      list: { name: 'Road Trip', out_dir: FAKE_OUT_DIR, list_folder: false, tracks: [{ file: `${FAKE_OUT_DIR}/Track 2.mp3`, duration: 125, artist: 'Channel 2', title: 'Track 2' }] },
    });
    expect(errors).toEqual([]);
  });
});

describe('adding from a Spotify album', () => {
  const tracks = ['Morning Glass', 'Paper Boats', 'Low Tide', 'Salt Road'].map((title, i) => ({
    id: `sp${i + 1}`,
    url: `https://open.spotify.com/track/sp${i + 1}`,
    title,
    channel: '',
    artist: i === 2 ? 'Vera Lune, Otto Fenn' : 'Vera Lune',
    duration: 200 + i,
    thumbnail: '',
    position: i + 1,
  }));
  const album: Playlist = {
    title: 'Harbour Lights',
    kind: 'album',
    artist: 'Vera Lune',
    year: '2019',
    thumbnail: cover(200),
    total: 4,
    entries: tracks,
  };

  it('opens the picker for a pasted album link and queues three picked tracks as Spotify track jobs', async () => {
    const link = 'https://open.spotify.com/intl-de/album/harbour?si=abc';
    const { page, host, errors } = await openApp(browser, {
      settings: { parallel: 3, listFolder: true },
      script: (h) => h.answer('fetch_playlist', album).answer('read_clipboard', link),
    });
    await page.getByRole('button', { name: 'Paste from clipboard' }).click();
    expect(await input(page).inputValue()).toBe(link);
    await page.getByText('Album link detected. Pick the tracks you want.').waitFor();
    await page.getByRole('button', { name: 'Choose tracks from album' }).click();

    const sheet = page.getByRole('dialog', { name: 'Harbour Lights' });
    await sheet.getByText('4 of 4 selected').waitFor();
    expect(await sheet.locator('.picker__album').textContent()).toBe('AlbumVera Lune2019');
    expect(host.callsOf('fetch_info')).toEqual([]);
    expect(host.callsOf('fetch_playlist').map((c) => c.args)).toEqual([{ url: link }]);
    await sheet.getByRole('checkbox', { name: /Paper Boats/ }).uncheck();
    await sheet.getByRole('button', { name: 'Add 3 to queue' }).click();
    await host.waitForCalls('start_download', 3);

    const place = (position: number) => ({ kind: 'album', name: 'Harbour Lights', artist: 'Vera Lune', position, count: 4 });
    expect(requests(host).map((r) => ({ url: r.url, info: r.info, list: r.list, list_folder: r.list_folder }))).toEqual(
      [0, 2, 3].map((i) => ({
        url: tracks[i]!.url,
        info: {
          source: 'spotify',
          url: tracks[i]!.url,
          title: tracks[i]!.title,
          artist: tracks[i]!.artist,
          album: 'Harbour Lights',
          year: '2019',
          thumbnail: cover(200),
          duration: 200 + i,
        },
        list: place(i + 1),
        list_folder: true,
      })),
    );
    await queueRows(page).filter({ hasText: 'Low Tide' }).getByText('Harbour Lights · 3/4').waitFor();
    await toast(page, '3 added to the queue').waitFor();

    // An album gets no playlist file, whatever its jobs do.
    for (const [n, req] of requests(host).entries()) {
      await host.progress(req.id, { stage: 'done', percent: 100, file: `/home/u/Music/Vera Lune/Harbour Lights/${n}.mp3` });
    }
    await expect.poll(() => page.locator('li[data-stage="done"]').count()).toBe(3);
    await page.waitForTimeout(300);
    expect(host.callsOf('save_playlist_file')).toEqual([]);
    expect(errors).toEqual([]);
  });
});

describe('the queue', () => {
  it('cancels a running item at once and starts the waiting one in its slot', async () => {
    const { page, host } = await openApp(browser, { settings: { parallel: 1 } });
    await input(page).fill('https://youtu.be/one https://youtu.be/two');
    await downloadButton(page).click();
    await host.waitForCalls('start_download');
    expect(await rowStatus(page, 'youtu.be · two')).toBe('Waiting…');
    expect(requests(host).map((r) => r.url)).toEqual(['https://youtu.be/one']);
    const firstJob = requests(host)[0]!.id;

    await queueRows(page).filter({ hasText: 'youtu.be · one' }).getByRole('button', { name: 'Cancel' }).click();
    await host.waitForCalls('start_download', 2);
    expect(host.callsOf('cancel_download').map((c) => c.args)).toEqual([{ id: firstJob }]);
    expect(requests(host).map((r) => r.url)).toEqual(['https://youtu.be/one', 'https://youtu.be/two']);
    expect(await rowStatus(page, 'youtu.be · one')).toBe('Cancelled');

    // The cancelled job's own last words change nothing.
    await host.progress(firstJob, { stage: 'cancelled' });
    await host.progress(firstJob, { stage: 'downloading', percent: 50 });
    expect(await rowStatus(page, 'youtu.be · one')).toBe('Cancelled');
  });

  it('shows percent, speed and time left in the row and the percent in the window title', async () => {
    const { page, host, errors } = await openApp(browser, { script: (h) => h.answer('fetch_info', SONG) });
    await input(page).fill(SONG.url);
    await page.getByRole('article', { name: 'Song One' }).waitFor();
    await downloadButton(page).click();
    const [call] = await host.waitForCalls('start_download');
    const job = (call!.args as { req: DownloadReq }).req.id;
    expect(await rowStatus(page, 'Song One')).toBe('Downloading…');

    await host.progress(job, { percent: 42.3, speed: '1.52MiB/s', eta: '00:07', message: '@m_downloading' });
    await page.waitForFunction(() => document.title === '42% · Tunelift');
    expect(await rowStatus(page, 'Song One')).toBe('42% · 1.52MiB/s · 00:07 left');
    expect(await page.getByRole('status').filter({ hasText: 'active' }).textContent()).toBe('1 active · 42%');
    expect(await page.getByRole('navigation').getByRole('button', { name: /Download/ }).textContent()).toMatch(/^1\s*Download$/);

    // yt-dlp's placeholders are not shown.
    await host.progress(job, { percent: 61, speed: 'Unknown B/s', eta: 'Unknown', message: '@m_downloading' });
    await page.waitForFunction(() => document.title === '61% · Tunelift');
    expect(await rowStatus(page, 'Song One')).toBe('61%');

    await host.progress(job, { stage: 'converting', percent: 100 });
    expect(await rowStatus(page, 'Song One')).toBe('Converting to MP3 and embedding cover art…');
    await host.progress(job, { stage: 'done', percent: 100, file: '/home/u/Music/The Band - Song One.mp3' });
    await page.waitForFunction(() => document.title === 'Tunelift');
    expect(await rowStatus(page, 'Song One')).toBe('The Band · Saved The Band - Song One.mp3');
    await toast(page, 'Downloaded: The Band - Song One').waitFor();
    expect(errors).toEqual([]);
  });
});

describe('the frame around the page', () => {
  it('puts a dropped text in the input with each of its links once', async () => {
    const { page, host } = await openApp(browser, { script: (h) => h.answer('fetch_info', SONG) });
    const overlay = page.getByText('Drop it here');
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', 'listen (https://youtu.be/abc), or https://youtu.be/abc.');
      const fire = (type: string) =>
        document.body.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
      fire('dragenter');
      fire('dragover');
      (window as unknown as { __drop: () => void }).__drop = () => fire('drop');
    });
    await overlay.waitFor();
    await page.evaluate(() => (window as unknown as { __drop: () => void }).__drop());
    await overlay.waitFor({ state: 'hidden' });
    expect(await input(page).inputValue()).toBe('https://youtu.be/abc');
    await host.waitForCalls('fetch_info');
    expect(host.callsOf('fetch_info').map((c) => c.args)).toEqual([{ url: 'https://youtu.be/abc' }]);
  });

  it('switches to History on Ctrl+2 even while typing in the input', async () => {
    const { page } = await openApp(browser);
    await input(page).click();
    await page.keyboard.type('abc');
    await page.keyboard.press('Control+2');
    await page.getByRole('heading', { name: 'History' }).waitFor();
    expect(await page.getByRole('button', { name: 'History' }).getAttribute('aria-current')).toBe('page');
    // The download page is only hidden: its text is kept, and no "2" was typed into it.
    const hidden = page.getByRole('textbox', { name: 'Paste a link or type a song name', includeHidden: true });
    expect(await hidden.inputValue()).toBe('abc');
    expect(await hidden.isVisible()).toBe(false);
  });

  it('"/" outside a text field focuses the input and selects its text; inside one it types a slash', async () => {
    const { page } = await openApp(browser);
    await input(page).fill('lofi beats');
    await page.getByRole('button', { name: 'History' }).click();
    await page.getByRole('heading', { name: 'History' }).waitFor();
    await page.keyboard.press('/');
    await input(page).waitFor({ state: 'visible' });
    const selection = () =>
      input(page).evaluate((el: HTMLInputElement) => [el === document.activeElement, el.selectionStart, el.selectionEnd, el.value]);
    expect(await selection()).toEqual([true, 0, 10, 'lofi beats']);

    await page.keyboard.press('End');
    await page.keyboard.press('/');
    expect(await selection()).toEqual([true, 11, 11, 'lofi beats/']);
  });

  it.each([
    { width: 1000, bar: 'a rail down the left side' },
    { width: 600, bar: 'a bar along the bottom' },
  ])('shows the navigation as $bar at $width px', async ({ width }) => {
    const { page } = await openApp(browser, { viewport: { width, height: 720 } });
    const nav = await page.getByRole('navigation').boundingBox();
    const main = await page.getByRole('main').boundingBox();
    if (width < 640) {
      expect(nav).toMatchObject({ x: 0, width });
      expect(nav!.y + nav!.height).toBe(720);
      expect(main!.y + main!.height).toBeLessThanOrEqual(nav!.y);
    } else {
      expect(nav).toMatchObject({ x: 0, width: 80 });
      expect(main!.x).toBeGreaterThanOrEqual(80);
      expect(nav!.height).toBeGreaterThan(600);
    }
  });
});
