import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactPath, launchBrowser, openShowcase } from './openShowcase';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

const focusedName = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (el instanceof HTMLInputElement) return el.labels?.[0]?.textContent ?? null;
    return el?.getAttribute('aria-label') ?? el?.textContent?.trim() ?? null;
  });

describe('the dialog', () => {
  it('takes the focus, keeps Tab inside, closes on Escape and gives the focus back', async () => {
    const { page, errors } = await openShowcase(browser);
    const opener = page.getByRole('button', { name: 'Open dialog' });
    await opener.focus();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Keyboard shortcuts' });
    await dialog.waitFor();
    // Its first button, since nothing in it is marked for first focus.
    await page.waitForFunction(() => document.activeElement?.closest('[role="dialog"]') !== null);
    const visit = async (key: string, times: number) => {
      const names: string[] = [];
      for (let i = 0; i < times; i++) {
        await page.keyboard.press(key);
        names.push((await focusedName(page))!);
      }
      return names;
    };
    expect(await focusedName(page)).toBe('Cancel');
    // From the last to the first and back, never leaving the panel.
    expect(await visit('Tab', 4)).toEqual(['Close', 'Title', 'Cancel', 'Close']);
    expect(await visit('Shift+Tab', 3)).toEqual(['Cancel', 'Title', 'Close']);
    await page.screenshot({ path: artifactPath('dialog.png') });

    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    expect(await opener.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(errors).toEqual([]);
  });

  it('opens a destructive confirmation on Cancel with its ring even by mouse, so Enter cancels and Tab reaches the confirm button', async () => {
    const { page } = await openShowcase(browser);
    const confirmations = page.getByRole('status', { name: 'confirmations' }).or(page.locator('output'));
    const open = async () => {
      await page.getByRole('button', { name: 'Open confirmation' }).click();
      await page.getByRole('dialog', { name: 'Clear history?' }).waitFor();
      await page.waitForFunction(() => document.activeElement?.textContent?.trim() === 'Cancel');
    };
    const closed = () => page.getByRole('dialog').waitFor({ state: 'detached' });

    await open();
    expect(await page.evaluate(() => getComputedStyle(document.activeElement!).outlineStyle)).toBe('solid');
    await page.screenshot({ path: artifactPath('dialog-destructive.png') });
    await page.keyboard.press('Enter');
    await closed();
    expect(await confirmations.textContent()).toBe('0');

    await open();
    await page.keyboard.press('Tab');
    expect(await focusedName(page)).toBe('Clear history');
    await page.keyboard.press('Enter');
    await closed();
    expect(await confirmations.textContent()).toBe('1');

    await open();
    await page.keyboard.press('Escape');
    await closed();
    await open();
    await page.mouse.click(10, 10);
    await closed();
    expect(await confirmations.textContent()).toBe('1');
  });
});
