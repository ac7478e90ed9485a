import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useSettingsStore } from '../settings/useSettingsStore';
import { notifyFinished } from './finishNotification';

const fakeHost = vi.hoisted(() => ({
  notify: vi.fn<(title: string, body: string) => Promise<void>>(),
}));
vi.mock('../bridge', () => fakeHost);

/** The web view's own permission; undefined: the web view has no notification support. */
function webPermission(permission: NotificationPermission | undefined): void {
  if (permission === undefined) vi.stubGlobal('Notification', undefined);
  else vi.stubGlobal('Notification', { permission });
}

beforeEach(() => {
  useSettingsStore.setState(useSettingsStore.getInitialState(), true);
  useSettingsStore.getState().set({ lang: 'en' });
  fakeHost.notify.mockReset().mockResolvedValue(undefined);
});
afterEach(() => vi.unstubAllGlobals());

describe('finish notification', () => {
  it.each([
    { web: 'granted' as const, shown: true },
    { web: 'default' as const, shown: true },
    { web: undefined, shown: true },
    { web: 'denied' as const, shown: false },
  ])('the web view says $web: shown $shown', async ({ web, shown }) => {
    webPermission(web);
    await notifyFinished('Artist - Song');
    expect(fakeHost.notify.mock.calls).toEqual(shown ? [['Download complete', 'Artist - Song']] : []);
  });

  it('titles the notification in the current language', async () => {
    webPermission('granted');
    useSettingsStore.getState().set({ lang: 'vi' });
    await notifyFinished('Bài hát');
    expect(fakeHost.notify).toHaveBeenCalledWith('Đã tải xong', 'Bài hát');
  });

  it('swallows a failure of showing it', async () => {
    webPermission('default');
    fakeHost.notify.mockRejectedValue('refused');
    await expect(notifyFinished('Song')).resolves.toBeUndefined();
    expect(fakeHost.notify).toHaveBeenCalledTimes(1);
  });

  it('shows it when the web view’s permission cannot be read', async () => {
    vi.stubGlobal('Notification', {
      get permission(): string {
        throw new Error('blocked');
      },
    });
    await notifyFinished('Song');
    expect(fakeHost.notify).toHaveBeenCalledTimes(1);
  });
});
