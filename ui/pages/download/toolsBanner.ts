import { t } from '../../i18n/t';
import { kToolNames, missingRequired, type ToolId, type ToolStatus, type UpdateInfo } from '../../stores/useToolStore';

/** What the download page's tools banner shows, if anything. */
export type BannerCase =
  /** yt-dlp or ffmpeg is missing: `names` in the title; `install` is what the button installs (none: no button). */
  | { kind: 'missing'; names: string[]; install: ToolId[] }
  | { kind: 'outdated'; current: string; latest: string }
  | { kind: 'deno' }
  | null;

/**
 * The first case that applies: a missing required tool, then a newer yt-dlp, then the deno
 * suggestion (unless put off for this session). Nothing while the tool status is unknown. The
 * backend installs every tool itself, so the button installs all that are missing.
 */
export function bannerCase(
  status: ToolStatus | null,
  outdated: UpdateInfo | null,
  denoLater: boolean,
): BannerCase {
  if (!status) return null;
  const missing = missingRequired(status);
  const ytdlp = missing.includes('ytdlp');
  const ffmpeg = missing.includes('ffmpeg');
  const deno = status.deno === null;
  if (missing.length > 0) {
    const names = missing.map((id) => kToolNames[id]);
    const install: ToolId[] = [];
    if (ytdlp) install.push('ytdlp');
    if (ffmpeg) install.push('ffmpeg');
    if (deno) install.push('deno');
    return { kind: 'missing', names, install };
  }
  if (outdated) return { kind: 'outdated', current: outdated.current, latest: outdated.latest };
  if (deno && !denoLater) return { kind: 'deno' };
  return null;
}

/** "yt-dlp is missing", "yt-dlp and ffmpeg are missing": the verb agrees with the number of tools. */
export function missingTitle(names: readonly string[]): string {
  const list = names.join(t('ban.and'));
  return names.length === 1 ? t('ban.missingOne', { list }) : t('ban.missing', { list });
}

/** The line under the title: how the missing tools get installed, "it" or "them" as their number asks. */
export function missingText(names: readonly string[]): string {
  return names.length === 1 ? t('ban.autoOne') : t('ban.auto');
}

/** The banner's bar: the highest percent of the running installations, -1 when none reports one. */
export function bannerPercent(progress: Partial<Record<ToolId, number>>): number {
  return Object.values(progress).reduce<number>((top, p) => (p !== undefined && p > top ? p : top), -1);
}

export const kDenoLaterKey = 'tunelift.deno';

/** Whether the deno suggestion was put off in this session; unreadable storage counts as not. */
export function denoPutOff(): boolean {
  try {
    return sessionStorage.getItem(kDenoLaterKey) === '1';
  } catch {
    return false;
  }
}

export function putOffDeno(): void {
  try {
    sessionStorage.setItem(kDenoLaterKey, '1');
  } catch {
    /* the banner still hides until the page is made anew */
  }
}
