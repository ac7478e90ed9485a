import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactPath, launchBrowser, openShowcase } from './openShowcase';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

// Pictures for review, not pixel assertions; what is asserted is what a scheme must change.
describe('the showcase', () => {
  it.each(['light', 'dark'] as const)('draws every control in the %s scheme', async (scheme) => {
    const { page, errors } = await openShowcase(browser, { colorScheme: scheme, viewport: { width: 1000, height: 2000 } });
    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({ path: artifactPath(`showcase-${scheme}.png`) });

    const root = await page.evaluate(() => ({
      scheme: document.documentElement.dataset.scheme,
      surface: getComputedStyle(document.body).backgroundColor,
      success: document.documentElement.style.getPropertyValue('--c-success'),
    }));
    expect(root.scheme).toBe(scheme);
    expect(root.success).toBe(scheme === 'light' ? '27 108 46' : '155 213 163');
    // A light surface is bright and a dark one dark, whatever the seed.
    const [r, g, b] = root.surface.match(/\d+/g)!.map(Number);
    const luminance = (r! + g! + b!) / 3;
    expect(scheme === 'light' ? luminance > 200 : luminance < 60, root.surface).toBe(true);
    expect(errors).toEqual([]);
  });

  it('re-colours at once when the system turns dark while following it, and not after a fixed choice', async () => {
    const { page } = await openShowcase(browser, { colorScheme: 'light' });
    // The page hears of the change in a later task; two frames after the query flips is enough.
    const schemeAfterSystemTurns = async (colorScheme: 'light' | 'dark') => {
      await page.emulateMedia({ colorScheme });
      return page.evaluate(async (dark) => {
        while (matchMedia('(prefers-color-scheme: dark)').matches !== dark) await new Promise(requestAnimationFrame);
        for (let i = 0; i < 2; i++) await new Promise(requestAnimationFrame);
        return document.documentElement.dataset.scheme;
      }, colorScheme === 'dark');
    };
    expect(await schemeAfterSystemTurns('dark')).toBe('dark');
    expect(await schemeAfterSystemTurns('light')).toBe('light');

    await page.getByRole('radio', { name: 'Light', exact: true }).click();
    expect(await schemeAfterSystemTurns('dark')).toBe('light');
  });

  it('scales the text styles with the chosen text size', async () => {
    const { page } = await openShowcase(browser);
    const display = page.getByRole('heading', { name: 'Controls' });
    const size = () => display.evaluate((el) => getComputedStyle(el).fontSize);
    expect(await size()).toBe('40px');
    await page.getByRole('radio', { name: 'Large' }).click();
    expect(await size()).toBe('45px');
    await page.getByRole('radio', { name: 'Small' }).click();
    expect(await size()).toBe('35px');
  });

  it('loads the bundled fonts, Vietnamese letters included, from its own origin', async () => {
    const { page, errors } = await openShowcase(browser);
    await page.getByRole('radio', { name: 'Be Vietnam Pro' }).click();
    const loaded = await page.evaluate(async () => {
      await document.fonts.ready;
      return {
        latin: await document.fonts.load('16px "Be Vietnam Pro"', 'Tunelift'),
        vietnamese: await document.fonts.load('16px "Be Vietnam Pro"', 'Đã tải xong ₫'),
        inter: await document.fonts.load('700 16px Inter', 'ệ'),
      };
    });
    expect(loaded.latin.length).toBeGreaterThan(0);
    expect(loaded.vietnamese.length).toBeGreaterThan(0);
    expect(loaded.inter.length).toBeGreaterThan(0);
    expect(errors).toEqual([]);
  });
});
