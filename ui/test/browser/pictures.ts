import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';

/** What the pictures of the application are taken in: its two languages and their dictionaries. */
export type Lang = 'en' | 'vi';
export const dictionaries: Record<Lang, Record<string, string>> = {
  en: JSON.parse(readFileSync(new URL('../../i18n/en.json', import.meta.url), 'utf8')),
  vi: JSON.parse(readFileSync(new URL('../../i18n/vi.json', import.meta.url), 'utf8')),
};

/** A square cover drawn in one hue, as a page-local picture address. */
export const cover = (hue: number) =>
  'data:image/svg+xml,' +
  encodeURIComponent(
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><defs><linearGradient id="g" x2="1" y2="1">` +
      `<stop offset="0" stop-color="hsl(${hue} 70% 60%)"/><stop offset="1" stop-color="hsl(${hue + 40} 60% 30%)"/>` +
      `</linearGradient></defs><rect width="4" height="4" fill="url(#g)"/></svg>`,
  );

/** Waits until a picture of the page shows what its DOM holds: fonts loaded, pictures decoded, two frames drawn. */
export function readyForPicture(page: Page): Promise<void> {
  return page.evaluate(async () => {
    await document.fonts.ready;
    await Promise.all(Array.from(document.images).map((img) => img.decode().catch(() => {})));
    for (let i = 0; i < 2; i++) await new Promise(requestAnimationFrame);
  });
}
