import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useSettingsStore } from '../settings/useSettingsStore';
import { notifyFinished } from './finishNotification';

const fakeHost = vi.hoisted(() => ({
  notificationPermission: vi.fn<() => Promise<boolean>>(),
  requestNotificationPermission: vi.fn<() => Promise<string>>(),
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
  fakeHost.notificationPermission.mockReset().mockResolvedValue(false);
  fakeHost.requestNotificationPermission.mockReset().mockResolvedValue('granted');
  fakeHost.notify.mockReset().mockResolvedValue(undefined);
});
afterEach(() => vi.unstubAllGlobals());

describe('finish notification', () => {
  it('shows one notification at once when the web view has granted', async () => {
    webPermission('granted');
    await notifyFinished('Artist - Song');
    expect(fakeHost.notify.mock.calls).toEqual([['Download complete', 'Artist - Song']]);
    expect(fakeHost.notificationPermission).not.toHaveBeenCalled();
    expect(fakeHost.requestNotificationPermission).not.toHaveBeenCalled();
  });

  it('respects a refusal the web view has already decided', async () => {
    webPermission('denied');
    await notifyFinished('Song');
    expect(fakeHost.notificationPermission).not.toHaveBeenCalled();
    expect(fakeHost.requestNotificationPermission).not.toHaveBeenCalled();
    expect(fakeHost.notify).not.toHaveBeenCalled();
  });

  it.each([
    { web: 'default' as const, hostSays: true, answer: 'granted', requested: false, shown: true },
    { web: undefined, hostSays: true, answer: 'granted', requested: false, shown: true },
    { web: 'default' as const, hostSays: false, answer: 'granted', requested: true, shown: true },
    { web: undefined, hostSays: false, answer: 'denied', requested: true, shown: false },
  ])('undecided ($web): asks the host ($hostSays), then requests ($answer)', async ({ web, hostSays, answer, requested, shown }) => {
    webPermission(web);
    fakeHost.notificationPermission.mockResolvedValue(hostSays);
    fakeHost.requestNotificationPermission.mockResolvedValue(answer);
    await notifyFinished('Song');
    expect(fakeHost.notificationPermission).toHaveBeenCalledTimes(1);
    expect(fakeHost.requestNotificationPermission).toHaveBeenCalledTimes(requested ? 1 : 0);
    expect(fakeHost.notify.mock.calls).toEqual(shown ? [['Download complete', 'Song']] : []);
  });

  it('titles the notification in the current language', async () => {
    webPermission('granted');
    useSettingsStore.getState().set({ lang: 'vi' });
    await notifyFinished('Bài hát');
    expect(fakeHost.notify).toHaveBeenCalledWith('Đã tải xong', 'Bài hát');
  });

  it.each([
    ['the permission query', () => fakeHost.notificationPermission.mockRejectedValue('@no_deskhost')],
    ['the permission request', () => fakeHost.requestNotificationPermission.mockRejectedValue(new Error('gone'))],
    ['showing it', () => fakeHost.notify.mockRejectedValue('refused')],
  ])('swallows a failure of %s', async (_, fail) => {
    webPermission('default');
    fail();
    await expect(notifyFinished('Song')).resolves.toBeUndefined();
  });

  it('swallows a web view whose permission cannot be read', async () => {
    vi.stubGlobal('Notification', {
      get permission(): string {
        throw new Error('blocked');
      },
    });
    fakeHost.notificationPermission.mockResolvedValue(true);
    await notifyFinished('Song');
    expect(fakeHost.notify).toHaveBeenCalledTimes(1);
  });
});
