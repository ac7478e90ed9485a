import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, openShowcase } from './openShowcase';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

/** Longest animation or transition, in seconds, on any element or pseudo-element of the page. */
const longestMotion = () =>
  Array.from(document.querySelectorAll('*')).reduce((longest, el) => {
    const seconds = (list: string) => Math.max(...list.split(',').map((v) => parseFloat(v) || 0));
    for (const pseudo of [null, '::before', '::after']) {
      const style = getComputedStyle(el, pseudo);
      longest = Math.max(longest, seconds(style.animationDuration), seconds(style.transitionDuration));
    }
    return longest;
  }, 0);

describe('reduced motion', () => {
  it('cuts every animation and transition to an instant, so dialogs and toasts appear in their end state', async () => {
    const { page } = await openShowcase(browser, { reducedMotion: 'reduce' });
    await page.getByRole('button', { name: 'Info toast' }).click();
    await page.getByRole('button', { name: 'Open side sheet' }).click();
    await page.getByRole('dialog').waitFor();
    expect(await page.evaluate(longestMotion)).toBeLessThan(0.001);

    // Without the request the page does move, so the measure above can see motion.
    const moving = await openShowcase(browser, { reducedMotion: 'no-preference' });
    expect(await moving.page.evaluate(longestMotion)).toBeGreaterThan(0.3);
  });
});
