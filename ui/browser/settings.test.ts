import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { FakeHost } from './fakeHost';
import { openApp, type OpenAppOptions } from './openApp';
import { artifactPath, launchBrowser } from './openShowcase';
import { dictionaries, readyForPicture } from './pictures';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

const en = dictionaries.en;

/** The application on its settings page. */
async function openSettings(options: OpenAppOptions = {}) {
  const opened = await openApp(browser, { reducedMotion: 'reduce', ...options });
  await opened.page.locator('#nav-settings').click();
  await opened.page.locator('#sec-appearance').waitFor();
  return opened;
}

const radio = (page: Page, name: string) => page.getByRole('radio', { name, exact: true });
const rootStyle = (page: Page) =>
  page.evaluate(() => {
    const root = document.documentElement;
    const body = getComputedStyle(document.body);
    return {
      scheme: root.dataset.scheme,
      lang: root.lang,
      fontSize: getComputedStyle(root).fontSize,
      font: body.fontFamily,
      background: body.backgroundColor,
    };
  });

describe('the settings page', () => {
  it('applies the scheme, font, text size and language as they are chosen', async () => {
    const { page, errors } = await openSettings({ settings: { mode: 'light', lang: 'en' } });
    const before = await rootStyle(page);
    expect(before).toMatchObject({ scheme: 'light', lang: 'en', fontSize: '16px' });

    await radio(page, en['mode.dark']!).click();
    await expect.poll(() => rootStyle(page).then((s) => s.scheme)).toBe('dark');
    expect((await rootStyle(page)).background).not.toBe(before.background);

    await radio(page, 'Inter').click();
    await expect.poll(() => rootStyle(page).then((s) => s.font)).toMatch(/^Inter,/);

    await radio(page, en['fs.large']!).click();
    await expect.poll(() => rootStyle(page).then((s) => s.fontSize)).toBe('18px');

    await radio(page, en['lang.vi']!).click();
    await page.getByRole('heading', { level: 1, name: dictionaries.vi['set.title'] }).waitFor();
    expect((await rootStyle(page)).lang).toBe('vi');
    expect(await radio(page, dictionaries.vi['mode.dark']!).getAttribute('aria-checked')).toBe('true');

    // Stored as chosen, so the next start looks the same.
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('tunelift.settings.v5')!).state.s);
    expect(stored).toMatchObject({ mode: 'dark', font: 'inter', fontSize: 'large', lang: 'vi' });
    expect(errors).toEqual([]);
  });

  it('shows "Remember window size" again, with an error toast, when the backend refuses "Always maximized"', async () => {
    const { page, host } = await openSettings({
      script: (h) => h.answer('set_window_mode', FakeHost.fail('@bad_mode')),
    });
    await host.waitForCalls('get_window_mode');
    const remember = page.getByRole('radio', { name: new RegExp(en['win.remember']!) });
    const maximized = page.getByRole('radio', { name: new RegExp(en['win.maximized']!) });

    await maximized.click();
    await page.getByRole('alert').getByText(en['e.bad_mode']!).waitFor();
    expect(host.callsOf('set_window_mode').map((c) => c.args)).toEqual([{ mode: 'maximized' }]);
    expect(await remember.getAttribute('aria-checked')).toBe('true');
    expect(await maximized.getAttribute('aria-checked')).toBe('false');
  });

  it('scrolls to a section from its tab, keeps the tab bar in view and highlights the section in view', async () => {
    const { page } = await openSettings();
    const tabs = page.getByRole('navigation', { name: en['set.sections'] });
    const tab = (key: string) => tabs.getByRole('button', { name: en[key] });
    expect(await tab('set.appearance').getAttribute('aria-current')).toBe('true');

    await tab('set.window').click();
    await expect.poll(() => tab('set.window').getAttribute('aria-current')).toBe('true');
    expect(await tab('set.appearance').getAttribute('aria-current')).toBeNull();
    const place = await page.evaluate(() => {
      const area = document.querySelector('.page-area')!.getBoundingClientRect();
      const bar = document.querySelector('.set-tabs')!.getBoundingClientRect();
      const section = document.getElementById('sec-window')!.getBoundingClientRect();
      return { bar: bar.top - area.top, section: section.top - area.top };
    });
    expect(place.bar).toBe(0);
    expect(place.section).toBeCloseTo(80, 0);

    // Scrolling back by hand moves the highlight with it.
    await page.locator('#sec-downloads').evaluate((el) => el.scrollIntoView({ block: 'start' }));
    await page.mouse.wheel(0, -1);
    await expect.poll(() => tab('set.downloads').getAttribute('aria-current')).toBe('true');
  });
});

const cases = [
  ...(['light', 'dark'] as const).flatMap((mode) => (['en', 'vi'] as const).map((lang) => ({ mode, lang, width: 1000, seed: '#4CAF50' }))),
  // Below 640 px: stacked controls take the full width, the window cards stand one above the other.
  // A colour of the user's own: the last swatch shows it, chosen.
  { mode: 'light' as const, lang: 'vi' as const, width: 560, seed: '#1E88A8' },
];

// Pictures for review; what is asserted is that the page speaks the chosen language throughout.
describe('the settings page drawn', () => {
  it.each(cases)('in $mode, $lang, $width px wide', async ({ mode, lang, width, seed }) => {
    // Tall enough for the whole page, so the picture shows every section.
    const { page, errors } = await openSettings({
      viewport: { width, height: 3600 },
      settings: { mode, lang, seed, outDir: '/home/u/Music/Nhạc của tôi/Tải về từ YouTube và Spotify/2026' },
    });
    const tr = dictionaries[lang];
    await page.getByRole('heading', { level: 1, name: tr['set.title'] }).waitFor();
    await page.locator('#tool-ytdlp[data-state="installed"]').waitFor();
    await page.mouse.move(150, 20);
    await readyForPicture(page);
    const name = width < 640 ? `settings-narrow-${mode}-${lang}` : `settings-${mode}-${lang}`;
    const bottom = await page.evaluate(() => document.querySelector('.page-area__content')!.getBoundingClientRect().bottom);
    await page.screenshot({ path: artifactPath(`${name}.png`), clip: { x: 0, y: 0, width, height: Math.ceil(bottom) + 48 } });

    expect(await page.evaluate(() => document.documentElement.lang)).toBe(lang);
    const text = await page.evaluate(() => document.body.innerText);
    expect(Object.keys(tr).filter((key) => text.includes(key))).toEqual([]);
    expect(errors).toEqual([]);
  }, 60_000);
});
