import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { kFirstRows, kMoreRows } from '../../pages/history/useDrawnRows';
import type { HistoryEntry } from '../../stores/useHistoryStore';
import { FakeHost } from './fakeHost';
import { openApp, type OpenAppOptions } from './openApp';
import { artifactPath, launchBrowser } from './openShowcase';
import { cover, dictionaries, readyForPicture } from './pictures';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

const KEY = 'tunelift.history.v5';
const MINUTE = 60_000;
const NOW = Date.UTC(2026, 10, 20, 9, 30);

const SONGS: [title: string, artist: string][] = [
  ['Waiting For You', 'MONO'],
  ['Hoa Nở Không Màu', 'Hoài Lâm'],
  ['See Tình', 'Hoàng Thùy Linh'],
  ['Lạc Trôi', 'Sơn Tùng M-TP'],
  ['Bohemian Rhapsody', 'Queen'],
  ['Chạy Ngay Đi', 'Sơn Tùng M-TP'],
  ['Take On Me', 'a-ha'],
  ['voice memo 2026-11-02', ''],
];

/** The history the page finds stored: one entry per song, newest first, a few minutes apart. */
function history(count = SONGS.length): HistoryEntry[] {
  return Array.from({ length: count }, (_, i) => {
    const [title, artist] = SONGS[i % SONGS.length]!;
    const name = `${artist ? `${artist} - ` : ''}${title}${i < SONGS.length ? '' : ` (${i})`}`;
    return {
      id: `entry-${i}`,
      url: `https://www.youtube.com/watch?v=h${i}`,
      file: `/home/u/Music/${name}.mp3`,
      title,
      artist,
      thumbnail: artist ? cover((i * 47) % 360) : '',
      source: 'youtube',
      quality: i % 3 === 0 ? '320' : 'best',
      list: i === 2 ? 'Nhạc Chill Cuối Tuần' : '',
      at: NOW - i * 7 * MINUTE,
    };
  });
}

/** The application with `items` stored as its history, showing the history page. */
async function openHistory(items: HistoryEntry[], options: OpenAppOptions = {}) {
  const opened = await openApp(browser, { reducedMotion: 'reduce', ...options });
  const { page, host } = opened;
  // Stored before the page's scripts run, as at a real start.
  await page.evaluate(([key, text]) => localStorage.setItem(key, text), [KEY, JSON.stringify({ state: { items }, version: 0 })]);
  await page.reload();
  await host.waitForCalls('show_main', 2);
  await page.locator('#nav-history').click();
  return opened;
}

const rows = (page: Page) => page.locator('.history-page__list:not([hidden]) > li');
const titles = (page: Page) => page.locator('.history-row__title').allTextContents();
const row = (page: Page, title: string) => rows(page).filter({ has: page.getByText(title, { exact: true }) });
const stored = (page: Page) =>
  page.evaluate((key) => JSON.parse(localStorage.getItem(key) ?? 'null').state.items.map((x: HistoryEntry) => x.id), KEY);
const toast = (page: Page, text: string) => page.locator('.toast').filter({ hasText: text });

describe('the history page', () => {
  it('searches title then artist as the user types, counting every match and drawing up to 200 rows as the user scrolls', async () => {
    const { page, errors } = await openHistory(history(500));
    const search = page.getByRole('textbox', { name: 'Search history' });
    expect(await page.getByText('500 songs').count()).toBe(1);
    // The first rows at once; the rest as the end of the drawn ones comes near, up to 200.
    await expect.poll(() => rows(page).count()).toBe(kFirstRows);
    const scroller = page.locator('.page-area__scroll');
    await expect
      .poll(async () => {
        await scroller.evaluate((el) => el.scrollTo(0, el.scrollHeight));
        return rows(page).count();
      }, { timeout: 20_000 })
      .toBe(200);
    const last = rows(page).last();
    expect([await last.getAttribute('aria-posinset'), await last.getAttribute('aria-setsize')]).toEqual(['200', '200']);
    await scroller.evaluate((el) => el.scrollTo(0, 0));

    await search.click();
    await page.keyboard.type('SƠN TÙNG');
    // Two songs of eight, in 500 entries: 125 match, in list order, drawn again from the first.
    await page.getByText('125 songs').waitFor();
    await expect.poll(() => rows(page).count()).toBe(kFirstRows);
    expect((await titles(page)).slice(0, 3)).toEqual(['Lạc Trôi', 'Chạy Ngay Đi', 'Lạc Trôi']);
    expect(await rows(page).first().getAttribute('aria-setsize')).toBe('125');
    // Tabbing through the rows draws the next ones before the focus gets there.
    await rows(page).last().getByRole('button', { name: 'Remove from history' }).focus();
    await expect.poll(() => rows(page).count()).toBe(kFirstRows + kMoreRows);
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.activeElement?.closest('li')?.getAttribute('aria-posinset'))).toBe(
      String(kFirstRows + 1),
    );

    await search.fill('lạc trôi sơn');
    await page.getByText('63 songs').waitFor();
    await search.fill('sơn tùng lạc trôi');
    await page.getByText('Nothing matches your search.').waitFor();
    expect(await rows(page).count()).toBe(0);

    await page.getByRole('button', { name: 'Clear', exact: true }).click();
    await page.getByText('500 songs').waitFor();
    expect(await search.inputValue()).toBe('');
    expect(errors).toEqual([]);
  });

  it('holds the page area\'s decoration still while the user types, and lets it float again after', async () => {
    const { page, errors } = await openHistory(history(), { reducedMotion: 'no-preference' });
    const playState = () => page.locator('.page-area__decor').evaluate((el) => el.getAnimations()[0]?.playState);
    expect(await playState()).toBe('running');
    // Read as each key's text arrives, so that a slow machine cannot let the pause end first.
    await page.evaluate(() => {
      const seen: string[] = ((window as unknown as { seen: string[] }).seen = []);
      document.addEventListener('input', () => seen.push(document.querySelector('.page-area__decor')!.getAnimations()[0]!.playState));
    });
    await page.getByRole('textbox', { name: 'Search history' }).click();
    await page.keyboard.type('lạc');
    expect(await page.evaluate(() => (window as unknown as { seen: string[] }).seen)).toEqual(['paused', 'paused', 'paused']);
    await expect.poll(playState, { timeout: 5_000 }).toBe('running');
    expect(errors).toEqual([]);
  });

  it('deletes a file only once confirmed, and keeps the entry when the backend refuses', async () => {
    const { page, host, errors } = await openHistory(history());
    const dialog = page.getByRole('dialog', { name: 'Delete this file?' });

    await row(page, 'See Tình').getByRole('button', { name: 'Delete file' }).click();
    await expect.poll(() => dialog.textContent()).toContain('“Hoàng Thùy Linh - See Tình.mp3” will be deleted from your disk.');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect(host.callsOf('delete_file')).toEqual([]);

    await row(page, 'See Tình').getByRole('button', { name: 'Delete file' }).click();
    await dialog.getByRole('button', { name: 'Delete', exact: true }).click();
    await toast(page, 'File deleted').waitFor();
    expect(host.callsOf('delete_file').map((c) => c.args)).toEqual([{ path: '/home/u/Music/Hoàng Thùy Linh - See Tình.mp3' }]);
    expect(await row(page, 'See Tình').count()).toBe(0);
    expect(await stored(page)).not.toContain('entry-2');

    host.answerOnce('delete_file', FakeHost.fail('@delete_failed|not an mp3'));
    await row(page, 'Lạc Trôi').getByRole('button', { name: 'Delete file' }).click();
    await dialog.getByRole('button', { name: 'Delete', exact: true }).click();
    await toast(page, 'Couldn’t delete the file: not an mp3').waitFor();
    expect(await row(page, 'Lạc Trôi').count()).toBe(1);
    expect(await stored(page)).toContain('entry-3');
    expect(errors).toEqual([]);
  });

  it('puts a removed entry back where its time places it on Undo, and forgets it across a restart otherwise', async () => {
    const { page, host, errors } = await openHistory(history());
    await row(page, 'Lạc Trôi').getByRole('button', { name: 'Remove from history' }).click();
    expect(await titles(page)).not.toContain('Lạc Trôi');
    await toast(page, 'Removed from the list').getByRole('button', { name: 'Undo' }).click();
    // Back fourth, where its time places it, not on top.
    await expect.poll(() => titles(page)).toEqual(SONGS.map(([title]) => title));
    expect(await stored(page)).toEqual(history().map((x) => x.id));

    await row(page, 'Take On Me').getByRole('button', { name: 'Remove from history' }).click();
    await toast(page, 'Removed from the list').first().waitFor();
    await page.reload();
    await host.waitForCalls('show_main', 3);
    await page.locator('#nav-history').click();
    await page.getByText('7 songs').waitFor();
    expect(await titles(page)).not.toContain('Take On Me');
    expect(errors).toEqual([]);
  });

  it('draws the window from a stored settings record and history holding members of the wrong type', async () => {
    const { page, host, errors } = await openApp(browser, { reducedMotion: 'reduce' });
    const [good, other] = history(2);
    const records = [
      ['tunelift.settings.v5', JSON.stringify({ state: { s: { seed: null, parallel: '3', lang: 'vi' } }, version: 1 })],
      [KEY, JSON.stringify({ state: { items: [good, null, 5, { ...other, at: 'yesterday' }] }, version: 0 })],
    ] as const;
    await page.evaluate((pairs) => pairs.forEach(([key, text]) => localStorage.setItem(key, text)), records);
    await page.reload();
    await host.waitForCalls('show_main', 2);
    const vi = dictionaries.vi;
    await page.getByRole('heading', { level: 1, name: vi['dl.title'] }).waitFor();

    await page.locator('#nav-history').click();
    await page.getByRole('heading', { level: 1, name: vi['hi.title'] }).waitFor();
    expect(await titles(page)).toEqual([good!.title]);
    await page.locator('#nav-settings').click();
    await page.getByRole('heading', { level: 1, name: vi['set.title'] }).waitFor();
    expect(await page.getByRole('textbox', { name: vi['set.hex'] }).inputValue()).toBe('#4CAF50');
    expect(errors).toEqual([]);
  });
});


const shots = (['entries', 'empty'] as const).flatMap((view) =>
  (['light', 'dark'] as const).flatMap((mode) => (['en', 'vi'] as const).map((lang) => ({ view, mode, lang }))),
);

// Pictures for review; what is asserted is that the page speaks the chosen language throughout.
describe('the history page, drawn', () => {
  it.each(shots)('with $view in $mode, $lang', async ({ view, mode, lang }) => {
    const { page, errors } = await openHistory(view === 'entries' ? history() : [], {
      viewport: { width: 1000, height: 900 },
      settings: { mode, lang },
      timezoneId: 'Asia/Ho_Chi_Minh',
    });
    const tr = dictionaries[lang];
    await page.getByRole('heading', { name: tr['hi.title'], exact: true }).waitFor();
    await page.mouse.move(150, 20);
    await readyForPicture(page);
    await page.screenshot({ path: artifactPath(`history-${view}-${mode}-${lang}.png`) });

    const text = await page.evaluate(() => document.body.innerText);
    expect(Object.keys(tr).filter((key) => text.includes(key))).toEqual([]);
    expect(text).toContain(view === 'entries' ? tr['hi.count']!.replace('{n}', '8') : tr['hi.empty']!);
    // The date in the language's own way of writing it.
    if (view === 'entries') expect(text).toContain(lang === 'vi' ? '16:30 20 thg 11, 2026' : 'Nov 20, 2026, 4:30');
    expect(errors).toEqual([]);
  }, 60_000);
});
