import { create, type StateCreator } from 'zustand';
import { invoke } from '../bridge';

/** Version of each external tool: null = missing, "" = present, version unknown. */
export interface ToolStatus {
  ytdlp: string | null;
  ffmpeg: string | null;
  deno: string | null;
}

export type ToolId = keyof ToolStatus;

export interface ToolSlice {
  /** null until the first check answers. */
  status: ToolStatus | null;
  /** Failure text of the last check, null when it succeeded. */
  error: string | null;
  checking: boolean;
}

export const createToolSlice: StateCreator<ToolSlice> = () => ({
  status: null,
  error: null,
  checking: false,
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
    const status = await invoke<ToolStatus>('check_tools');
    if (id === lastCheck) useToolStore.setState({ status, error: null, checking: false });
  } catch (err) {
    if (id === lastCheck) useToolStore.setState({ error: String(err), checking: false });
  }
}
