import { defineConfig } from 'vitest/config';

// Tests that drive Debian's Chromium through playwright-core against the built showcase page.
// globalSetup builds the page once and serves it on 127.0.0.1 for every test file.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['test/browser/**/*.test.ts'],
    globalSetup: ['test/browser/globalSetup.ts'],
    testTimeout: 30_000,
    hookTimeout: 120_000,
    // One browser per file; two cores are not enough to run several at once usefully.
    fileParallelism: false,
  },
});
