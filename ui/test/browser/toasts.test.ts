import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactPath, launchBrowser, openShowcase } from './openShowcase';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

describe('toasts', () => {
  it('keep the four newest', async () => {
    const { page } = await openShowcase(browser);
    for (let i = 0; i < 5; i++) await page.getByRole('button', { name: 'Info toast' }).click();
    const texts = await page.locator('.toast').allTextContents();
    expect(texts).toHaveLength(4);
    expect(texts.join()).not.toContain('#1');
    expect(texts.at(-1)).toContain('#5');
  });

  it('announce through live regions present from the start, and stack in the order they came', async () => {
    // In their end state at once, without the entrance animation.
    const { page } = await openShowcase(browser, { reducedMotion: 'reduce' });
    const status = page.locator('.toast-stack [role="status"][aria-live="polite"]');
    const alert = page.locator('.toast-stack [role="alert"][aria-live="assertive"]');
    expect([await status.count(), await alert.count()]).toEqual([1, 1]);

    for (const name of ['Info toast', 'Error toast', 'Success toast']) await page.getByRole('button', { name }).click();
    expect(await alert.locator('.toast').count()).toBe(1);
    expect(await status.locator('.toast').count()).toBe(2);
    await page.screenshot({ path: artifactPath('toasts.png') });
    const tops = async (region: typeof status) =>
      (await region.locator('.toast').evaluateAll((els) => els.map((el) => el.getBoundingClientRect().top)));
    const [info, success] = await tops(status);
    const [error] = await tops(alert);
    // The error came second, so it sits between the other two.
    expect(info! < error! && error! < success!, `${info} < ${error} < ${success}`).toBe(true);
  });

  it('leave after 4.5 s, 8 s with an action, and the given 12 s, on a fake clock', async () => {
    const { page } = await openShowcase(browser, {}, (p) => p.clock.install());
    // From here the page's time moves only when the test says so.
    await page.clock.pauseAt(Date.now() + 60_000);
    await page.getByRole('button', { name: 'Info toast' }).click();
    await page.getByRole('button', { name: 'Toast with action' }).click();
    await page.getByRole('button', { name: 'Outdated toast' }).click();
    const count = () => page.locator('.toast').count();
    expect(await count()).toBe(3);

    // Each toast plays a short leaving animation after its time, then goes.
    const stages: Array<[number, number]> = [
      [4400, 3],
      [400, 2], // 4.8 s
      [3000, 2], // 7.8 s
      [500, 1], // 8.3 s
      [3600, 1], // 11.9 s
      [400, 0], // 12.3 s
    ];
    for (const [ms, expected] of stages) {
      await page.clock.runFor(ms);
      expect(await count(), `after ${ms} ms more`).toBe(expected);
    }
  });

  it('run their action once and close', async () => {
    const { page } = await openShowcase(browser, {}, (p) => p.clock.install());
    await page.clock.pauseAt(Date.now() + 60_000);
    await page.getByRole('button', { name: 'Outdated toast' }).click();
    await page.getByRole('button', { name: 'Update', exact: true }).click();
    await page.clock.runFor(300);
    const texts = await page.locator('.toast').allTextContents();
    expect(texts).toHaveLength(1);
    expect(texts[0]).toContain('yt-dlp installed.');
  });
});
