import { create } from 'zustand';
import { invoke } from '../bridge';
import { toast } from '../feedback/useToastStore';
import { failureParts, t } from '../i18n/t';
import { failureText } from '../lib/failureText';
import { latestAnswer } from '../lib/latestAnswer';
import { installCommand, REQUIRED_TOOLS, TOOL_IDS, type RequiredTool, type ToolId, type ToolProgress, type ToolStatus, type UpdateInfo } from '../wire';

export type { ToolId, ToolStatus, UpdateInfo };

/** The tools in the order they are shown and installed. */
export const kTools: readonly ToolId[] = TOOL_IDS;

/** Names shown to the user; they are the tools' own names, the same in every language. */
export const kToolNames: Readonly<Record<ToolId, string>> = { ytdlp: 'yt-dlp', ffmpeg: 'ffmpeg', deno: 'Deno' };

/** The tools no download works without that the last check found missing, in their order. */
export function missingRequired(status: ToolStatus): RequiredTool[] {
  return REQUIRED_TOOLS.filter((id) => status[id] === null);
}

/** How long the outdated-yt-dlp toast stays, in milliseconds: long enough to reach its button. */
const kOutdatedToastMs = 12_000;

/** An installation that failed: the tool, and the backend's message as it came ("@code|detail" or text). */
export interface ToolFailure {
  tool: ToolId;
  message: string;
}

export interface ToolState {
  /** The last answer of the tool check; null until one succeeds. */
  status: ToolStatus | null;
  /** Last percent reported for each tool being installed; a tool has no entry otherwise. */
  progress: Partial<Record<ToolId, number>>;
  /** An installation batch runs. */
  installing: boolean;
  /** An update check runs. */
  checking: boolean;
  /** The last update check's answer when it found a newer yt-dlp. */
  outdated: UpdateInfo | null;
  /** The last installation's failure, kept until the user dismisses it or installs again. */
  failure: ToolFailure | null;
}

const initialState: ToolState = {
  status: null,
  progress: {},
  installing: false,
  checking: false,
  outdated: null,
  failure: null,
};

export const useToolStore = create<ToolState>()(() => initialState);

const checks = latestAnswer();

/**
 * Asks the backend which tools are installed. Only the latest check lands; a failure leaves the
 * status as it was and says nothing (the tool rows and the banner simply keep what they show).
 */
export async function refreshTools(): Promise<void> {
  const current = checks.begin();
  try {
    const status = await invoke('check_tools');
    if (current()) useToolStore.setState({ status });
  } catch {
    /* silent: see above */
  }
}

/**
 * Applies a "tool-progress" payload to the tool's running installation. A payload for a tool with
 * no installation running (another tool, or one that arrives after its command answered) is
 * ignored, so no bar is left behind.
 */
export function onToolProgress(p: ToolProgress): void {
  if (!p || !kTools.includes(p.tool) || typeof p.percent !== 'number') return;
  useToolStore.setState((st) =>
    p.tool in st.progress ? { progress: { ...st.progress, [p.tool]: p.percent } } : st,
  );
}

function setProgress(id: ToolId, percent: number | undefined): void {
  useToolStore.setState((st) => {
    const progress = { ...st.progress };
    if (percent === undefined) delete progress[id];
    else progress[id] = percent;
    return { progress };
  });
}

/** Puts away the failure of the last installation. */
export function dismissToolFailure(): void {
  useToolStore.setState({ failure: null });
}

/**
 * Installs the tools one after another, stopping at the first failure, which stays in the store
 * (see `failure`), and checks the tools again afterwards whatever happened. A call while a batch
 * runs does nothing.
 */
export async function installTools(list: readonly ToolId[]): Promise<void> {
  if (useToolStore.getState().installing) return;
  useToolStore.setState({ installing: true, failure: null });
  try {
    for (const id of list) {
      setProgress(id, 0);
      try {
        await invoke(installCommand(id));
        toast.success(t('toast.installed', { tool: kToolNames[id] }));
        if (id === 'ytdlp') useToolStore.setState({ outdated: null });
      } catch (err) {
        useToolStore.setState({ failure: { tool: id, message: failureText(err) } });
        return;
      } finally {
        setProgress(id, undefined);
      }
    }
  } finally {
    useToolStore.setState({ installing: false });
    await refreshTools();
  }
}

/**
 * Asks whether a newer yt-dlp exists. A newer one is always announced, with a button that installs
 * it; "up to date" and failures are shown only when the user asked (`manual`).
 */
export async function updateCheck(manual: boolean): Promise<void> {
  useToolStore.setState({ checking: true });
  try {
    const info = await invoke('check_ytdlp_update');
    // An answer that is not a record says nothing; it counts as a failed check.
    if (typeof info !== 'object' || info === null) throw '';
    if (info.outdated) {
      useToolStore.setState({ outdated: info });
      toast.warning(t('toast.ytdlpOld', { cur: info.current, latest: info.latest }), {
        action: { label: t('b.updateNow'), fn: () => void installTools(['ytdlp']) },
        duration: kOutdatedToastMs,
      });
    } else {
      useToolStore.setState({ outdated: null });
      if (manual) toast.success(t('toast.upToDate', { v: info.current }));
    }
  } catch (err) {
    if (manual) {
      const { text, detail } = failureParts(err);
      toast.error(text !== '' ? text : t('toast.checkFailed'), { detail });
    }
  } finally {
    useToolStore.setState({ checking: false });
  }
}
