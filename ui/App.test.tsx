import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from './App';
import en from './i18n/en.json';
import { useToolStore } from './stores/useToolStore';

let frames: FrameRequestCallback[];

function nextFrame() {
  const due = frames;
  frames = [];
  act(() => due.forEach((cb) => cb(performance.now())));
}

beforeEach(() => {
  useToolStore.setState({ status: null, error: null, checking: false });
  frames = [];
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((cb) => frames.push(cb));
  vi.spyOn(window, 'cancelAnimationFrame').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  delete window.webkit;
});

describe('App', () => {
  it('shows the window after the first paint, then checks the tools', async () => {
    const postMessage = vi.fn(async (text: string) => {
      const { cmd } = JSON.parse(text);
      return cmd === 'check_tools' ? '{"ytdlp":"2025.01.15","ffmpeg":"7.1","deno":null}' : 'null';
    });
    window.webkit = { messageHandlers: { tunelift: { postMessage } } };
    const sent = () => postMessage.mock.calls.map(([text]) => JSON.parse(text).cmd);

    render(<App />);
    expect(sent()).toEqual([]);

    nextFrame();
    expect(sent()).toEqual([]);
    nextFrame();
    expect(sent()).toEqual(['show_main', 'check_tools']);

    await act(async () => {});
    expect(document.getElementById('tool-deno')!.dataset.state).toBe('missing');
  });

  it('explains that it needs the desktop window when opened elsewhere', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(<App />);
    nextFrame();
    nextFrame();
    await act(async () => {});

    expect(document.getElementById('tools-error')!.textContent).toBe(en['e.no_deskhost']);
    expect(document.getElementById('tool-ytdlp')!.dataset.state).toBe('checking');
  });
});
