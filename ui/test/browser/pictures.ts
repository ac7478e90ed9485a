import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';

/** What the pictures of the application are taken in: its two languages and their dictionaries. */
export type Lang = 'en' | 'vi';
export const dictionaries: Record<Lang, Record<string, string>> = {
  en: JSON.parse(readFileSync(new URL('../../i18n/en.json', import.meta.url), 'utf8')),
  vi: JSON.parse(readFileSync(new URL('../../i18n/vi.json', import.meta.url), 'utf8')),
};

/** Waits until a picture of the page shows what its DOM holds: fonts loaded, pictures decoded, two frames drawn. */
export function readyForPicture(page: Page): Promise<void> {
  return page.evaluate(async () => {
    await document.fonts.ready;
    await Promise.all(Array.from(document.images).map((img) => img.decode().catch(() => {})));
    for (let i = 0; i < 2; i++) await new Promise(requestAnimationFrame);
  });
}
