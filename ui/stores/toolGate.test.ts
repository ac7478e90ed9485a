import { beforeEach, describe, expect, it } from 'vitest';
import { useToastStore } from '../feedback/useToastStore';
import type { ToolProgress, ToolStatus } from '../wire';
import { toolGate } from './toolGate';
import { onToolProgress, useToolStore } from './useToolStore';
import { useSettingsStore } from '../settings/useSettingsStore';

const toasts = () => useToastStore.getState().toasts.map((x) => ({ type: x.type, text: x.text }));

beforeEach(() => {
  useToolStore.setState(useToolStore.getInitialState(), true);
  useToastStore.setState(useToastStore.getInitialState(), true);
  useSettingsStore.getState().set({ lang: 'en' });
});

describe('tool gate', () => {
  it.each<{ status: ToolStatus | null; allowed: boolean; toast?: string }>([
    { status: null, allowed: true },
    { status: { ytdlp: '2025.01.01', ffmpeg: '', deno: null }, allowed: true },
    { status: { ytdlp: null, ffmpeg: null, deno: null }, allowed: false, toast: 'Install yt-dlp first: Settings → Tools.' },
    { status: { ytdlp: '', ffmpeg: null, deno: '' }, allowed: false, toast: 'ffmpeg is required to convert to MP3: Settings → Tools.' },
  ])('with $status allows: $allowed', ({ status, allowed, toast }) => {
    useToolStore.setState({ status });
    expect(toolGate()).toBe(allowed);
    expect(toasts()).toEqual(toast ? [{ type: 'warning', text: toast }] : []);
  });
});

describe('tool progress', () => {
  it('keeps the last percent of each installing tool and ignores the others', () => {
    // ffmpeg and deno are being installed; yt-dlp is not, so its late event must not add a bar
    useToolStore.setState({ progress: { ffmpeg: 0, deno: 0 } });
    onToolProgress({ tool: 'ytdlp', percent: 100 });
    onToolProgress({ tool: 'ffmpeg', percent: 10 });
    onToolProgress({ tool: 'ffmpeg', percent: 42 });
    onToolProgress({ tool: 'deno', percent: 3 });
    onToolProgress({ tool: 'python', percent: 99 } as unknown as ToolProgress);
    expect(useToolStore.getState().progress).toEqual({ ffmpeg: 42, deno: 3 });
  });
});
