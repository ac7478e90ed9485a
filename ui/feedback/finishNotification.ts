import { notify } from '../bridge';
import { t } from '../i18n/t';

/** Whether the web view itself has refused notifications; one that cannot say has not. */
function refusedByWebView(): boolean {
  try {
    return typeof Notification !== 'undefined' && Notification.permission === 'denied';
  } catch {
    return false;
  }
}

/**
 * Announces a finished download on the desktop, titled "Download complete", with `name` as the body.
 * The host shows it through the session's notification service, which asks the page for no
 * permission; a refusal already decided by the web view is still respected. Fire and forget: every
 * failure is swallowed.
 */
export async function notifyFinished(name: string): Promise<void> {
  try {
    if (refusedByWebView()) return;
    await notify(t('notif.title'), name);
  } catch {
    /* a notification that cannot be shown is simply not seen */
  }
}
