import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { ToolId, ToolStatus } from '../../wire';
import { FAKE_TOOLS, FakeHost } from './fakeHost';
import { openApp } from './openApp';
import { artifactPath, launchBrowser } from './openShowcase';
import { dictionaries, readyForPicture } from './pictures';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

const en = dictionaries.en;

const NONE: ToolStatus = { ytdlp: null, ffmpeg: null, deno: null };

/** An installation the test finishes itself: the fake host answers its command once `finish` is called. */
function pendingInstall() {
  let finish!: () => void;
  const done = new Promise<null>((resolve) => (finish = () => resolve(null)));
  return { answer: () => done, finish };
}

const banner = (page: Page) => page.locator('#tools-banner');
const installButton = (page: Page) => banner(page).getByRole('button', { name: en['ban.install'] });
const bar = (page: Page) => banner(page).getByRole('progressbar');
const installCalls = (host: FakeHost) => host.calls.map((c) => c.name).filter((n) => n.startsWith('install_'));

describe('installing tools from the download page', () => {
  it('installs every missing tool one after another, showing each one’s progress, then checks again', async () => {
    const installs = { ytdlp: pendingInstall(), ffmpeg: pendingInstall(), deno: pendingInstall() };
    const { page, host, errors } = await openApp(browser, {
      settings: { lang: 'en' },
      script: (h) => {
        h.answerOnce('check_tools', NONE);
        for (const id of Object.keys(installs) as ToolId[]) h.answer(`install_${id}`, installs[id].answer);
      },
    });
    await banner(page).getByText('yt-dlp and ffmpeg are missing').waitFor();

    await installButton(page).click();
    await host.waitForCalls('install_ytdlp');
    expect(await installButton(page).isDisabled()).toBe(true);
    await host.emit('tool-progress', { tool: 'ytdlp', percent: 40 });
    await page.waitForFunction(() => document.querySelector('#tools-banner [role=progressbar]')?.getAttribute('aria-valuenow') === '40');
    // 100 % before the answer: the download is over and the unpacking runs, so the bar has no value.
    await host.emit('tool-progress', { tool: 'ytdlp', percent: 100 });
    await page.waitForFunction(() => !document.querySelector('#tools-banner [role=progressbar]')?.hasAttribute('aria-valuenow'));
    expect(installCalls(host)).toEqual(['install_ytdlp']);

    installs.ytdlp.finish();
    await host.waitForCalls('install_ffmpeg');
    await page.getByRole('status').getByText('yt-dlp installed.', { exact: true }).waitFor();
    await host.emit('tool-progress', { tool: 'ffmpeg', percent: 12 });
    expect(await bar(page).getAttribute('aria-valuenow')).toBe('12');

    installs.ffmpeg.finish();
    await host.waitForCalls('install_deno');
    installs.deno.finish();
    await host.waitForCalls('check_tools', 2);
    await banner(page).waitFor({ state: 'detached' });

    expect(installCalls(host)).toEqual(['install_ytdlp', 'install_ffmpeg', 'install_deno']);
    // The check after the batch comes once every installation has answered.
    const order = host.calls.map((c) => c.name).filter((n) => n.startsWith('install_') || n === 'check_tools');
    expect(order.slice(-4)).toEqual(['install_ytdlp', 'install_ffmpeg', 'install_deno', 'check_tools']);
    expect(errors).toEqual([]);
  });

  it('stops the batch at a failing installation and says why on the banner until it is dismissed', async () => {
    const { page, host, errors } = await openApp(browser, {
      settings: { lang: 'en' },
      script: (h) => {
        h.answer('check_tools', NONE);
        h.answer('install_ytdlp', null);
        h.answer('install_ffmpeg', FakeHost.fail('@ffmpeg_download|@net_offline|Could not resolve host: github.com'));
        h.answer('install_deno', null);
      },
    });
    await installButton(page).click();
    const sentence = en['e.ffmpeg_download']!.replace('{d}', en['e.net_offline']!);
    await banner(page).getByRole('alert').getByText(sentence, { exact: true }).waitFor();
    await host.waitForCalls('check_tools', 2);
    expect(installCalls(host)).toEqual(['install_ytdlp', 'install_ffmpeg']);
    expect(await banner(page).getByText('Couldn’t install ffmpeg', { exact: true }).isVisible()).toBe(true);
    expect(await bar(page).count()).toBe(0);

    await banner(page).getByRole('button', { name: en['b.details'] }).click();
    expect(await banner(page).locator('pre').textContent()).toBe('Could not resolve host: github.com');
    await page.mouse.move(150, 20);
    await readyForPicture(page);
    await page.screenshot({ path: artifactPath('tools-install-failed.png') });

    await banner(page).getByRole('button', { name: en['b.close'] }).click();
    await banner(page).getByText('yt-dlp and ffmpeg are missing').waitFor();
    expect(await installButton(page).isDisabled()).toBe(false);
    expect(errors).toEqual([]);
  });
});

describe('updates and the deno suggestion', () => {
  it('offers a newer yt-dlp found at start in a toast and the banner, and installs it from the toast', async () => {
    const { page, host, errors } = await openApp(browser, {
      settings: { lang: 'en' },
      script: (h) => {
        h.answer('check_ytdlp_update', { current: '2025.01.15', latest: '2025.06.30', outdated: true });
        h.answer('install_ytdlp', null);
      },
    });
    await banner(page).getByText('2025.01.15 → 2025.06.30', { exact: true }).waitFor();
    const toast = page.locator('.toast').filter({ hasText: 'yt-dlp 2025.01.15 is outdated (latest 2025.06.30).' });
    await toast.getByRole('button', { name: en['b.updateNow'] }).click();
    await host.waitForCalls('install_ytdlp');
    await page.getByRole('status').getByText('yt-dlp installed.', { exact: true }).waitFor();
    await banner(page).waitFor({ state: 'detached' });
    expect(errors).toEqual([]);
  });

  it('keeps the deno suggestion away for the rest of the session after "Later"', async () => {
    const { page, host, errors } = await openApp(browser, {
      settings: { lang: 'en' },
      script: (h) => h.answer('check_tools', { ...FAKE_TOOLS, deno: null }),
    });
    await banner(page).getByRole('button', { name: en['ban.later'] }).click();
    await banner(page).waitFor({ state: 'detached' });

    // A reload is the same session: the page comes back and checks again, without the suggestion.
    await page.reload();
    await host.waitForCalls('check_tools', 2);
    await page.getByRole('heading', { name: en['dl.title'], exact: true }).waitFor();
    await page.waitForTimeout(200);
    expect(await banner(page).count()).toBe(0);
    expect(errors).toEqual([]);
  });
});

const shots = (['light', 'dark'] as const).flatMap((mode) => (['en', 'vi'] as const).map((lang) => ({ mode, lang })));

// Pictures for review; what is asserted is that the page speaks the chosen language throughout.
describe('pictures', () => {
  it.each(shots)('draws the banner and the tools section in $mode, $lang', async ({ mode, lang }) => {
    const tr = dictionaries[lang];
    const ytdlp = pendingInstall();
    const { page, host, errors } = await openApp(browser, {
      viewport: { width: 1000, height: 760 },
      reducedMotion: 'reduce',
      // No check at start: the one toast in the pictures is the manual check's.
      settings: { mode, lang, checkUpdates: false },
      script: (h) => {
        h.answer('check_tools', NONE);
        h.answer('install_ytdlp', ytdlp.answer);
        h.answer('install_deno', pendingInstall().answer);
        h.answer('check_ytdlp_update', { current: '2025.06.30', latest: '2025.07.20', outdated: true });
      },
    });

    // The banner while yt-dlp downloads.
    await banner(page).getByRole('button', { name: tr['ban.install'] }).click();
    await host.emit('tool-progress', { tool: 'ytdlp', percent: 46 });
    await page.waitForFunction(() => document.querySelector('#tools-banner [role=progressbar]')?.getAttribute('aria-valuenow') === '46');
    await page.mouse.move(150, 20);
    await readyForPicture(page);
    await page.screenshot({ path: artifactPath(`tools-banner-${mode}-${lang}.png`) });

    // The tools section with each kind of row: yt-dlp installed and outdated, ffmpeg installed
    // without a version, deno unpacking.
    host.answer('check_tools', { ytdlp: '2025.06.30', ffmpeg: '', deno: null });
    ytdlp.finish();
    await host.waitForCalls('check_tools', 2);
    await page.locator('#nav-settings').click();
    await page.locator('#tool-ytdlp[data-state=installed]').waitFor();
    await page.getByRole('button', { name: tr['b.check'], exact: true }).click();
    await page.locator('#tool-ytdlp').getByText('2025.07.20', { exact: false }).waitFor();
    await page.locator('#tool-deno').getByRole('button').click();
    await host.emit('tool-progress', { tool: 'deno', percent: 100 });
    await page.locator('#tool-deno [role=progressbar]').waitFor();
    const section = page.locator('#sec-tools').or(page.locator('.tools-section')).first();
    await section.scrollIntoViewIfNeeded();
    await page.mouse.move(150, 20);
    await readyForPicture(page);
    await page.screenshot({ path: artifactPath(`tools-section-${mode}-${lang}.png`) });

    const text = await page.evaluate(() => document.body.innerText);
    expect(Object.keys(tr).filter((key) => text.includes(key))).toEqual([]);
    expect(errors).toEqual([]);
  }, 60_000);
});
