import { toast } from '../feedback/useToastStore';
import { t } from '../i18n/t';
import { useToolStore } from './useToolStore';

/**
 * Whether a download may be queued: not while the last tool check found yt-dlp or ffmpeg missing
 * (a warning toast says which). Before the first check has answered, everything is allowed.
 */
export function toolGate(): boolean {
  const status = useToolStore.getState().status;
  if (status && status.ytdlp === null) {
    toast.warning(t('toast.needYtdlp'));
    return false;
  }
  if (status && status.ffmpeg === null) {
    toast.warning(t('toast.needFfmpeg'));
    return false;
  }
  return true;
}
