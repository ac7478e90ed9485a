import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { DownloadReq, TrackInfo } from '../../wire';
import { FakeHost } from './fakeHost';
import { openApp } from './openApp';
import { artifactPath, launchBrowser } from './openShowcase';
import { dictionaries, readyForPicture } from './pictures';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

const SONG: TrackInfo = {
  source: 'youtube',
  url: 'https://www.youtube.com/watch?v=hoa',
  title: 'Hoa Nở Không Màu',
  artist: 'Hoài Lâm',
  album: '',
  year: '2020',
  thumbnail: '',
  duration: 307,
};

// yt-dlp's own line, long and with a link that has no place to break, as a blocked download gives it.
const RAW =
  '[download] Got error: HTTP Error 403: Forbidden. Giving up after 10 retries\n' +
  'https://rr3---sn-8qj-i5o6.googlevideo.com/videoplayback?expire=1700000000&ei=abcDEFghiJKL&ip=203.0.113.7' +
  '&id=o-AAbbCCddEEffGGhhIIjjKKllMMnnOOppQQrrSStt&itag=251&source=youtube&requiressl=yes&mime=audio%2Fwebm';

const NO_HOST = 'Could not resolve host: github.com';

describe('a failed queue row', () => {
  it.each((['light', 'dark'] as const).flatMap((mode) => (['en', 'vi'] as const).map((lang) => ({ mode, lang }))))(
    'says the sentence and opens the raw text, which it copies ($mode, $lang)',
    async ({ mode, lang }) => {
      const tr = dictionaries[lang];
      const { page, host, errors } = await openApp(browser, {
        viewport: { width: 1000, height: 760 },
        reducedMotion: 'reduce',
        permissions: ['clipboard-read', 'clipboard-write'],
        settings: { mode, lang },
        script: (h) => h.answer('fetch_info', SONG),
      });
      await page.getByRole('textbox', { name: tr['dl.hint'] }).fill(SONG.url);
      await page.getByRole('article', { name: SONG.title }).waitFor();
      await page.getByRole('button', { name: tr['dl.button'], exact: true }).click();
      const [start] = await host.waitForCalls('start_download');
      await host.progress((start!.args as { req: DownloadReq }).req.id, { stage: 'error', message: `@http_403|${RAW}` });

      const row = page.locator('.queue-row--error');
      await row.locator('.queue-row__status').getByText(tr['e.http_403']!, { exact: true }).waitFor();
      expect(await row.textContent()).not.toContain('HTTP Error 403: Forbidden');
      const toggle = row.getByRole('button', { name: tr['b.details'], exact: true });
      expect(await toggle.getAttribute('aria-expanded')).toBe('false');
      await toggle.click();
      expect(await toggle.getAttribute('aria-expanded')).toBe('true');
      const block = row.locator('pre');
      expect(await block.textContent()).toBe(RAW);

      // The block wraps inside the row and scrolls when long; its text can be selected.
      const rowBox = (await row.boundingBox())!;
      const blockBox = (await block.boundingBox())!;
      expect(blockBox.x + blockBox.width).toBeLessThanOrEqual(rowBox.x + rowBox.width);
      const look = await block.evaluate((el) => ({
        select: getComputedStyle(el).userSelect,
        scrollsSideways: el.scrollWidth > el.clientWidth,
      }));
      expect(look).toEqual({ select: 'text', scrollsSideways: false });

      await row.getByRole('button', { name: tr['b.copy'], exact: true }).click();
      await row.getByRole('button', { name: tr['b.copied'], exact: true }).waitFor();
      expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(RAW);

      await page.mouse.move(150, 20);
      await readyForPicture(page);
      await page.screenshot({ path: artifactPath(`failure-details-${mode}-${lang}.png`) });
      expect(errors).toEqual([]);
    },
    60_000,
  );
});

const cases = (['light', 'dark'] as const).flatMap((mode) => (['en', 'vi'] as const).map((lang) => ({ mode, lang })));

// Pictures for review of the other places a failure shows its details.
describe('failures elsewhere', () => {
  it.each(cases)('on the tools banner ($mode, $lang)', async ({ mode, lang }) => {
    const tr = dictionaries[lang];
    const { page, errors } = await openApp(browser, {
      reducedMotion: 'reduce',
      settings: { mode, lang },
      script: (h) => {
        h.answer('check_tools', { ytdlp: '2025.06.30', ffmpeg: null, deno: null });
        h.answer('install_ffmpeg', FakeHost.fail(`@ffmpeg_download|@net_offline|${NO_HOST}`));
      },
    });
    const banner = page.locator('#tools-banner');
    await banner.getByRole('button', { name: tr['ban.install'] }).click();
    await banner.getByRole('button', { name: tr['b.details'], exact: true }).click();
    expect(await banner.locator('pre').textContent()).toBe(NO_HOST);
    await page.mouse.move(150, 20);
    await readyForPicture(page);
    await page.screenshot({ path: artifactPath(`failure-banner-${mode}-${lang}.png`), clip: { x: 80, y: 40, width: 920, height: 420 } });
    expect(errors).toEqual([]);
  });

  it.each(cases)('on a tool’s row in Settings and in a toast ($mode, $lang)', async ({ mode, lang }) => {
    const tr = dictionaries[lang];
    const { page, errors } = await openApp(browser, {
      reducedMotion: 'reduce',
      settings: { mode, lang },
      script: (h) => {
        h.answer('check_tools', { ytdlp: '2025.06.30', ffmpeg: '7.1', deno: null });
        h.answer('install_deno', FakeHost.fail(`@deno_download|@net_offline|${NO_HOST}`));
        h.answer('check_ytdlp_update', FakeHost.fail(`@update_check|@net_offline|${NO_HOST}`));
      },
    });
    await page.getByRole('button', { name: tr['nav.settings'], exact: true }).click();
    const row = page.locator('#tool-deno');
    await row.getByRole('button', { name: `${tr['tool.install']} Deno` }).click();
    await row.getByRole('alert').waitFor();
    await row.getByRole('button', { name: tr['b.details'], exact: true }).click();
    await page.getByRole('button', { name: tr['b.check'], exact: true }).click();
    const toast = page.locator('.toast--error');
    await toast.getByRole('button', { name: tr['b.details'], exact: true }).click();
    expect(await toast.locator('pre').textContent()).toBe(NO_HOST);
    await page.mouse.move(150, 20);
    await readyForPicture(page);
    await page.screenshot({ path: artifactPath(`failure-settings-${mode}-${lang}.png`) });
    expect(errors).toEqual([]);
  });
});
