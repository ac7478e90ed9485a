import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchBrowser, openShowcase } from './openShowcase';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

/**
 * Focuses the field once the page has stopped scrolling to it: the list closes when something
 * behind it scrolls, and a scroll caused by focusing is reported a frame later.
 */
async function focusField(page: Page) {
  const field = page.getByRole('combobox', { name: 'MP3 quality' });
  await field.scrollIntoViewIfNeeded();
  await field.focus();
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

/** The option the list highlights, through the field's active descendant. */
async function highlighted(page: Page): Promise<string | null> {
  return page.evaluate(() => {
    const field = document.querySelector('[role="combobox"]');
    const id = field?.getAttribute('aria-activedescendant');
    return id ? (document.getElementById(id)?.textContent ?? null) : null;
  });
}

describe('the select menu, by keyboard', () => {
  it('opens on the chosen option, moves with wrap-around and jumps to the ends, then chooses', async () => {
    const { page, errors } = await openShowcase(browser);
    const field = page.getByRole('combobox', { name: 'MP3 quality' });
    const list = page.getByRole('listbox', { name: 'MP3 quality' });
    await focusField(page);
    await page.keyboard.press('ArrowDown');
    await list.waitFor();
    expect(await highlighted(page)).toBe('Best');

    const steps: Array<[string, string]> = [
      ['ArrowUp', '128 kbps'], // wraps to the end
      ['ArrowDown', 'Best'], // and back to the start
      ['ArrowDown', '320 kbps'],
      ['End', '128 kbps'],
      ['Home', 'Best'],
      ['ArrowDown', '320 kbps'],
      ['ArrowDown', '256 kbps'],
    ];
    for (const [key, expected] of steps) {
      await page.keyboard.press(key);
      expect(await highlighted(page), `after ${key}`).toBe(expected);
    }
    await page.keyboard.press('Enter');
    await list.waitFor({ state: 'detached' });
    expect(await field.textContent()).toContain('256 kbps');
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(errors).toEqual([]);
  });

  it('closes on Escape without choosing and gives the focus back; Tab closes and moves on', async () => {
    const { page } = await openShowcase(browser);
    const field = page.getByRole('combobox', { name: 'MP3 quality' });
    const list = page.getByRole('listbox', { name: 'MP3 quality' });
    await focusField(page);
    await page.keyboard.press('Enter');
    await list.waitFor();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Escape');
    await list.waitFor({ state: 'detached' });
    expect(await field.textContent()).toContain('Best');
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(true);

    await page.keyboard.press(' ');
    await list.waitFor();
    await page.keyboard.press('Tab');
    await list.waitFor({ state: 'detached' });
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(false);
  });

  it('opens above the field when the window has no room below it', async () => {
    // Measured in the list's end state, without its opening animation.
    const { page } = await openShowcase(browser, { viewport: { width: 1000, height: 720 }, reducedMotion: 'reduce' });
    const field = page.getByRole('combobox', { name: 'MP3 quality' });
    // Scroll the field to the bottom edge of the window.
    await field.evaluate((el) => el.scrollIntoView({ block: 'end' }));
    await field.click();
    const list = page.getByRole('listbox', { name: 'MP3 quality' });
    await list.waitFor();
    const [f, l] = [(await field.boundingBox())!, (await list.boundingBox())!];
    expect(l.y + l.height).toBeLessThanOrEqual(f.y);
    expect(l.width).toBeGreaterThanOrEqual(200);
  });
});

describe('the select menu in a side sheet', () => {
  it('takes the first Escape itself, giving the focus back to its field; the second closes the sheet', async () => {
    const { page, errors } = await openShowcase(browser);
    const opener = page.getByRole('button', { name: 'Open side sheet' });
    await opener.click();
    const sheet = page.getByRole('dialog', { name: 'Playlist' });
    await sheet.waitFor();
    const field = sheet.getByRole('combobox', { name: 'Default quality' });
    const list = page.getByRole('listbox', { name: 'Default quality' });
    await field.focus();
    await page.keyboard.press('Enter');
    await list.waitFor();

    await page.keyboard.press('Escape');
    await list.waitFor({ state: 'detached' });
    expect(await sheet.isVisible()).toBe(true);
    expect(await field.evaluate((el) => el === document.activeElement)).toBe(true);

    await page.keyboard.press('Escape');
    await sheet.waitFor({ state: 'detached' });
    expect(await opener.evaluate((el) => el === document.activeElement)).toBe(true);
    expect(errors).toEqual([]);
  });
});
