import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type BrowserContextOptions, type Page } from 'playwright-core';
import { inject } from 'vitest';

// Debian's Chromium; the flags keep it off this machine's closed network and run it as root.
const CHROMIUM = process.env.TUNELIFT_CHROMIUM ?? '/usr/bin/chromium';
const FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export const ARTIFACTS =
  process.env.TUNELIFT_ARTIFACTS ?? join(fileURLToPath(new URL('../../..', import.meta.url)), 'artifacts', 'ui');

export function launchBrowser(): Promise<Browser> {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, args: FLAGS });
}

/**
 * A fresh page (its own storage) on the showcase, after its first render. Messages the page logs
 * as errors and uncaught exceptions are collected so that a test can require that there were none.
 */
export async function openShowcase(
  browser: Browser,
  options: BrowserContextOptions = {},
  beforeLoad?: (page: Page) => Promise<void>,
): Promise<{ page: Page; errors: string[] }> {
  const context = await browser.newContext({ viewport: { width: 1000, height: 720 }, ...options });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(`${inject('origin')}/showcase/`);
  await page.getByRole('heading', { name: 'Controls' }).waitFor();
  return { page, errors };
}

export function artifactPath(name: string): string {
  mkdirSync(ARTIFACTS, { recursive: true });
  return join(ARTIFACTS, name);
}
