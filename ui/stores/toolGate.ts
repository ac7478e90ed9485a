import { toast } from '../feedback/useToastStore';
import { t } from '../i18n/t';
import { missingRequired, useToolStore } from './useToolStore';

const kNeedToast = { ytdlp: 'toast.needYtdlp', ffmpeg: 'toast.needFfmpeg' } as const;

/**
 * Whether a download may be queued: not while the last tool check found yt-dlp or ffmpeg missing
 * (a warning toast says which). Before the first check has answered, everything is allowed.
 */
export function toolGate(): boolean {
  const status = useToolStore.getState().status;
  const [first] = status ? missingRequired(status) : [];
  if (first === undefined) return true;
  toast.warning(t(kNeedToast[first]));
  return false;
}
