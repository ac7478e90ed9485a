import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { DownloadReq, Playlist, TrackInfo } from '../../wire';
import type { FakeHost } from './fakeHost';
import { openApp } from './openApp';
import { artifactPath, launchBrowser } from './openShowcase';
import { cover, dictionaries, readyForPicture } from './pictures';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

const SONG: TrackInfo = {
  source: 'youtube',
  url: 'https://www.youtube.com/watch?v=hoa&list=RDhoa',
  title: 'Hoa Nở Không Màu',
  artist: 'Hoài Lâm',
  album: 'Những Bài Hát Hay Nhất',
  year: '2020',
  thumbnail: cover(150),
  duration: 307,
};

const PLAYLIST: Playlist = {
  title: 'Nhạc Chill Cuối Tuần',
  kind: 'playlist',
  artist: '',
  year: '',
  thumbnail: '',
  total: 6,
  entries: ['Waiting For You', 'Em Của Ngày Hôm Qua', 'Chạy Ngay Đi', 'See Tình', 'Lạc Trôi', 'Có Chắc Yêu Là Đây'].map(
    (title, i) => ({
      id: `e${i}`,
      url: `https://www.youtube.com/watch?v=e${i}`,
      title,
      channel: ['MONO', 'Sơn Tùng M-TP', 'Sơn Tùng M-TP', 'Hoàng Thùy Linh', 'Sơn Tùng M-TP', 'Sơn Tùng M-TP'][i]!,
      artist: '',
      duration: 180 + i * 37,
      thumbnail: cover(i * 55),
      position: i + 1,
    }),
  ),
};
const PLAYLIST_LINK = 'https://www.youtube.com/playlist?list=PLchill';

/** An album whose page lists only ten of its fourteen tracks. */
const ALBUM: Playlist = {
  title: 'Mùa Thu Hà Nội',
  kind: 'album',
  artist: 'Ngọc Lan Anh',
  year: '2019',
  thumbnail: cover(20),
  total: 14,
  entries: ['Phố Cũ', 'Lá Vàng Rơi', 'Hồ Gươm Sáng Sớm', 'Gió Heo May', 'Chiều Tây Hồ', 'Cốm Xanh', 'Đêm Trăng', 'Hàng Mã', 'Mưa Phùn', 'Về Nhà'].map(
    (title, i) => ({
      id: `a${i}`,
      url: `https://open.spotify.com/track/a${i}`,
      title,
      channel: '',
      artist: i === 3 ? 'Ngọc Lan Anh, Trần Minh' : 'Ngọc Lan Anh',
      duration: 195 + i * 23,
      thumbnail: '',
      position: i + 1,
    }),
  ),
};
const ALBUM_LINK = 'https://open.spotify.com/album/muathu';

interface Shot {
  page: Page;
  host: FakeHost;
  tr: Record<string, string>;
}

const input = ({ page, tr }: Shot) => page.getByRole('textbox', { name: tr['dl.hint'] });
const button = ({ page, tr }: Shot, key: string, n?: number) =>
  page.getByRole('button', { name: tr[key]!.replace('{n}', String(n)), exact: true });

async function openPicker(shot: Shot) {
  await input(shot).fill(PLAYLIST_LINK);
  await button(shot, 'dl.playlist').click();
  await shot.page.getByRole('dialog').getByText(PLAYLIST.entries[0]!.title).waitFor();
}

/** Five playlist tracks: one saved, one failed, one downloading, one converting, one waiting. */
async function runQueue(shot: Shot) {
  const { page, host } = shot;
  await openPicker(shot);
  await page.getByRole('dialog').getByRole('checkbox', { name: new RegExp(PLAYLIST.entries[5]!.title) }).uncheck();
  await button(shot, 'pl.add', 5).click();
  await host.waitForCalls('start_download', 2);
  const job = (n: number) => (host.callsOf('start_download')[n]!.args as { req: DownloadReq }).req.id;
  await host.progress(job(0), { stage: 'done', percent: 100, file: '/home/u/Music/MONO - Waiting For You.mp3' });
  await host.progress(job(1), { stage: 'error', message: '@http_403' });
  await host.waitForCalls('start_download', 4);
  await host.progress(job(2), { percent: 42.3, speed: '1.52MiB/s', eta: '00:07', message: '@m_downloading' });
  await host.progress(job(3), { stage: 'converting', percent: 100 });
  await page.waitForFunction(() => document.title === '47% · Tunelift');
}

const LINKS = [
  'https://www.youtube.com/watch?v=aurora',
  'https://www.tiktok.com/@breeze/video/7',
  'https://open.spotify.com/track/cascade',
];

/** Three links pasted into the input at once, their list opened. */
async function pasteLinks(shot: Shot) {
  await input(shot).focus();
  await input(shot).evaluate((el, text) => {
    const data = new DataTransfer();
    data.setData('text/plain', text);
    el.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  }, LINKS.join('\n'));
  await button(shot, 'dl.links', 3).click();
  expect(await shot.page.getByRole('list', { name: shot.tr['dl.links']!.replace('{n}', '3') }).textContent()).toBe(
    LINKS.join(''),
  );
}

/** The queue in a low window scrolled to its end: the last row's buttons are clear of the toasts. */
async function queueUnderToasts(shot: Shot) {
  await runQueue(shot);
  const { page } = shot;
  expect(await page.locator('.toast').count()).toBeGreaterThan(0);
  await page.locator('.page-area__scroll').evaluate((el) => el.scrollTo(0, el.scrollHeight));
  const actions = page.locator('.queue-row__actions').last();
  const box = (await actions.boundingBox())!;
  const hit = await page.evaluate(
    ([x, y]) => document.elementFromPoint(x!, y!)?.closest('.queue-row__actions') != null,
    [box.x + box.width / 2, box.y + box.height / 2],
  );
  expect(hit).toBe(true);
}

const views: Record<string, { viewport?: { width: number; height: number }; arrange: (shot: Shot) => Promise<void> }> = {
  empty: { arrange: async () => {} },
  preview: {
    arrange: async (shot) => {
      await input(shot).fill(SONG.url);
      const card = shot.page.getByRole('article', { name: SONG.title });
      await card.getByRole('button', { name: shot.tr['dl.editTags'] }).click();
      await shot.page.getByRole('textbox', { name: shot.tr['tag.album'] }).fill('Live Session');
    },
  },
  queue: { arrange: runQueue },
  picker: {
    arrange: async (shot) => {
      await openPicker(shot);
      await shot.page.getByRole('dialog').getByRole('checkbox', { name: new RegExp(PLAYLIST.entries[1]!.title) }).uncheck();
    },
  },
  album: {
    arrange: async (shot) => {
      shot.host.answer('fetch_playlist', ALBUM);
      await input(shot).fill(ALBUM_LINK);
      await button(shot, 'dl.album').click();
      await shot.page.getByRole('dialog').getByText(ALBUM.entries[0]!.title).waitFor();
      await shot.page.getByRole('dialog').getByRole('checkbox', { name: new RegExp(ALBUM.entries[2]!.title) }).uncheck();
    },
  },
  narrow: { viewport: { width: 560, height: 900 }, arrange: runQueue },
  links: { arrange: pasteLinks },
  toastRoom: { viewport: { width: 1000, height: 560 }, arrange: queueUnderToasts },
};

const cases = Object.keys(views).flatMap((view) =>
  (['light', 'dark'] as const).flatMap((mode) => (['en', 'vi'] as const).map((lang) => ({ view, mode, lang }))),
);

// Pictures for review; what is asserted is that the page speaks the chosen language throughout.
describe('the application window', () => {
  it.each(cases)('draws the $view view in $mode, $lang', async ({ view, mode, lang }) => {
    const { viewport = { width: 1000, height: 900 }, arrange } = views[view]!;
    const { page, host, errors } = await openApp(browser, {
      viewport,
      reducedMotion: 'reduce',
      settings: { mode, lang, parallel: 2 },
      script: (h) => h.answer('fetch_info', SONG).answer('fetch_playlist', PLAYLIST),
    });
    const tr = dictionaries[lang];
    await page.getByRole('heading', { name: tr['dl.title'], exact: true }).waitFor();
    await arrange({ page, host, tr });
    // The pointer rests on the title bar's empty middle, so no control shows its hover state.
    await page.mouse.move(150, 20);
    await readyForPicture(page);
    await page.screenshot({ path: artifactPath(`app-${view}-${mode}-${lang}.png`) });

    expect(await page.evaluate(() => document.documentElement.lang)).toBe(lang);
    const text = await page.evaluate(() => document.body.innerText);
    const keysShown = Object.keys(tr).filter((key) => text.includes(key));
    expect(keysShown).toEqual([]);
    expect(errors).toEqual([]);
  }, 60_000);
});
