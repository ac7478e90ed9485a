import type { Browser, BrowserContextOptions, Page } from 'playwright-core';
import { inject } from 'vitest';
import type { Settings } from '../../settings/useSettingsStore';
import { FakeHost } from './fakeHost';

export interface OpenAppOptions extends BrowserContextOptions {
  /** Settings stored before the page loads, laid over the defaults as a stored record is. */
  settings?: Partial<Settings>;
  /** Runs after the fake host is installed and before the page loads: set the first answers here. */
  script?: (host: FakeHost) => void;
}

/** Writes the settings record into local storage in the shape the settings store keeps it. */
function storeSettings([key, record]: readonly [string, string]) {
  localStorage.setItem(key, record);
}

/**
 * A fresh page (its own storage) on the application's index.html inside a fake desktop host,
 * once the page has asked the host to show the window (its first paint). Errors the page logs
 * and uncaught exceptions are collected.
 */
export async function openApp(
  browser: Browser,
  { settings, script, ...options }: OpenAppOptions = {},
): Promise<{ page: Page; host: FakeHost; errors: string[] }> {
  const context = await browser.newContext({ viewport: { width: 1000, height: 720 }, ...options });
  // Well inside the test's own limit, so that a missing element is named in the failure.
  context.setDefaultTimeout(10_000);
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  const host = await FakeHost.install(page);
  if (settings) {
    const record = JSON.stringify({ state: { s: settings }, version: 1 });
    await page.addInitScript(storeSettings, ['tunelift.settings.v5', record] as const);
  }
  script?.(host);
  await page.goto(`${inject('origin')}/index.html`);
  await host.waitForCalls('show_main');
  return { page, host, errors };
}
