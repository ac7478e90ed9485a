import { notificationPermission, notify, requestNotificationPermission } from '../bridge';
import { t } from '../i18n/t';

/** The web view's own decision: "granted" or "denied", or undefined while the user has not decided. */
function decidedPermission(): 'granted' | 'denied' | undefined {
  try {
    if (typeof Notification === 'undefined') return undefined;
    const p = Notification.permission;
    return p === 'granted' || p === 'denied' ? p : undefined;
  } catch {
    return undefined;
  }
}

/**
 * Announces a finished download on the desktop, titled "Download complete", with `name` as the body.
 * A refusal already decided by the web view is respected; an undecided one asks the host, which may
 * then be asked once for the permission. Fire and forget: every failure is swallowed.
 */
export async function notifyFinished(name: string): Promise<void> {
  try {
    const decided = decidedPermission();
    if (decided === 'denied') return;
    let allowed = decided === 'granted' || (await notificationPermission()) === true;
    if (!allowed) allowed = (await requestNotificationPermission()) === 'granted';
    if (allowed) await notify(t('notif.title'), name);
  } catch {
    /* a notification that cannot be shown is simply not seen */
  }
}
