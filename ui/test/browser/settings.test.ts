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

// The host's smallest window: 720 × 560.
describe('the settings page at the smallest window', () => {
  const smallest = { viewport: { width: 720, height: 560 } };

  it.each(['en', 'vi'] as const)('keeps the highlighted tab in view when the tabs are wider than the bar (%s)', async (lang) => {
    const { page, errors } = await openSettings({ ...smallest, settings: { lang } });
    const tr = dictionaries[lang];
    const tabs = page.getByRole('navigation', { name: tr['set.sections'] });
    const shown = (key: string) =>
      tabs.getByRole('button', { name: tr[key] }).evaluate((tab) => {
        const strip = tab.parentElement!.getBoundingClientRect();
        const r = tab.getBoundingClientRect();
        return r.left >= strip.left - 0.5 && r.right <= strip.right + 0.5;
      });
    const picture = (name: string) =>
      readyForPicture(page).then(() =>
        page.screenshot({ path: artifactPath(`settings-tabs-720-${lang}-${name}.png`), clip: { x: 0, y: 0, width: 720, height: 260 } }),
      );
    expect(await page.locator('.set-tabs__strip').evaluate((el) => el.scrollWidth > el.clientWidth)).toBe(true);
    expect(await page.locator('.set-tabs__strip--more-end').count()).toBe(1);
    await picture('start');

    await page.locator('#sec-tools').evaluate((el) => el.scrollIntoView({ block: 'start' }));
    await page.mouse.move(400, 400);
    await page.mouse.wheel(0, -1);
    await expect.poll(() => tabs.getByRole('button', { name: tr['set.tools'] }).getAttribute('aria-current')).toBe('true');
    await expect.poll(() => shown('set.tools')).toBe(true);
    await picture('tools');
    expect(errors).toEqual([]);
  });

  it('scrolls a control that takes the focus under the tab bar out from under it, ring included', async () => {
    const { page } = await openSettings(smallest);
    const remember = page.getByRole('radio', { name: new RegExp(en['win.remember']!) });
    const maximized = page.getByRole('radio', { name: new RegExp(en['win.maximized']!) });
    // The cards 20 px below the area's top, under the bar; the focus on the first without a scroll.
    await remember.evaluate((card) => {
      const scroller = document.querySelector('.page-area__scroll')!;
      const area = scroller.getBoundingClientRect().top;
      scroller.scrollTop += card.getBoundingClientRect().top - area - 20;
      card.focus({ preventScroll: true });
    });
    const barBottom = () => page.locator('.set-tabs').evaluate((bar) => bar.getBoundingClientRect().bottom);
    expect(await maximized.evaluate((el) => el.getBoundingClientRect().top)).toBeLessThan(await barBottom());

    // The cards are one radio group: the arrow key moves the choice and the focus to the second.
    await page.keyboard.press('ArrowRight');
    await expect.poll(() => maximized.evaluate((el) => el === document.activeElement)).toBe(true);
    const place = await maximized.evaluate((el) => {
      const style = getComputedStyle(el);
      return { top: el.getBoundingClientRect().top, ring: parseFloat(style.outlineWidth) + parseFloat(style.outlineOffset) };
    });
    expect(place.top - place.ring).toBeGreaterThanOrEqual(await barBottom());
    await readyForPicture(page);
    await page.screenshot({ path: artifactPath('settings-focus-under-bar.png'), clip: { x: 0, y: 0, width: 720, height: 320 } });
  });

  it('draws the chosen window card\'s dot as a box of its own, and the title bar\'s focus rings inside the window', async () => {
    const { page } = await openSettings({ ...smallest, settings: { mode: 'dark' } });
    const dots = await page.locator('.mode-card__dot').evaluateAll((els) =>
      els.map((el) => {
        const after = getComputedStyle(el, '::after');
        return { content: after.content, width: after.width, on: after.transform !== 'matrix(0, 0, 0, 0, 0, 0)' };
      }),
    );
    expect(dots).toEqual([
      { content: '""', width: '10px', on: true },
      { content: '""', width: '10px', on: false },
    ]);
    await page.locator('#sec-window').evaluate((el) => el.scrollIntoView({ block: 'center' }));

    // Each window button takes the keyboard focus in turn; its ring stays inside the window.
    await page.keyboard.press('Tab');
    for (const key of ['tb.min', 'tb.max', 'tb.close']) {
      const button = page.getByRole('button', { name: en[key], exact: true });
      await button.focus();
      const ring = await button.evaluate((el) => {
        const style = getComputedStyle(el);
        const r = el.getBoundingClientRect();
        const out = parseFloat(style.outlineWidth) + parseFloat(style.outlineOffset);
        return { visible: el.matches(':focus-visible'), top: r.top - out, right: r.right + out };
      });
      expect(ring.visible).toBe(true);
      expect(ring.top).toBeGreaterThanOrEqual(0);
      expect(ring.right).toBeLessThanOrEqual(720);
    }
    await readyForPicture(page);
    await page.screenshot({ path: artifactPath('titlebar-close-focus.png'), clip: { x: 0, y: 0, width: 720, height: 560 } });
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
