import { create, type StateCreator } from 'zustand';
import { invoke } from '../bridge';
import type { ToolId, ToolProgress, ToolStatus } from '../wire';

export type { ToolId, ToolStatus };

const kTools: readonly ToolId[] = ['ytdlp', 'ffmpeg', 'deno'];

export interface ToolSlice {
  /** null until the first check answers. */
  status: ToolStatus | null;
  /** Failure text of the last check, null when it succeeded. */
  error: string | null;
  checking: boolean;
  /** Last reported download percent of each tool being installed. */
  progress: Partial<Record<ToolId, number>>;
}

export const createToolSlice: StateCreator<ToolSlice> = () => ({
  status: null,
  error: null,
  checking: false,
  progress: {},
});

export const useToolStore = create<ToolSlice>()((...a) => ({
  ...createToolSlice(...a),
}));

let lastCheck = 0;

/** Asks the backend which tools are installed. Only the latest check lands. */
export async function refreshTools(): Promise<void> {
  const id = ++lastCheck;
  useToolStore.setState({ checking: true });
  try {
    const status = await invoke('check_tools');
    if (id === lastCheck) useToolStore.setState({ status, error: null, checking: false });
  } catch (err) {
    if (id === lastCheck) useToolStore.setState({ error: String(err), checking: false });
  }
}

/** Applies a "tool-progress" payload; payloads naming another tool are ignored. */
export function onToolProgress(p: ToolProgress): void {
  if (!p || !kTools.includes(p.tool)) return;
  useToolStore.setState((st) => ({ progress: { ...st.progress, [p.tool]: p.percent } }));
}
