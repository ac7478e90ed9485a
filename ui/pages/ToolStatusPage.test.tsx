import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import en from '../i18n/en.json';
import { useToolStore, type ToolStatus } from '../stores/useToolStore';
import { ToolStatusPage } from './ToolStatusPage';

/** Fake host whose check_tools answers are settled by the test. */
function fakeHost() {
  const pending: Array<{ resolve: (v: string) => void; reject: (e: Error) => void }> = [];
  const postMessage = vi.fn((text: string) => {
    const { cmd } = JSON.parse(text);
    if (cmd !== 'check_tools') return Promise.resolve('null');
    return new Promise<string>((resolve, reject) => pending.push({ resolve, reject }));
  });
  window.webkit = { messageHandlers: { tunelift: { postMessage } } };
  return {
    calls: () => postMessage.mock.calls.length,
    answer: (status: ToolStatus) => act(async () => pending.shift()!.resolve(JSON.stringify(status))),
    fail: (text: string) => act(async () => pending.shift()!.reject(new Error(text))),
  };
}

const row = (id: string) => document.getElementById(`tool-${id}`)!;
const rows = () =>
  ['ytdlp', 'ffmpeg', 'deno'].map((id) => [row(id).dataset.state, row(id).textContent]);

const STATUS: ToolStatus = { ytdlp: '2025.01.15', ffmpeg: '', deno: null };
const SHOWN = [
  ['installed', 'yt-dlpInstalled · version 2025.01.15'],
  ['installed', 'ffmpegInstalled'],
  ['missing', 'DenoNot installed'],
];

beforeEach(() => {
  useToolStore.setState({ status: null, error: null, checking: false });
});

afterEach(() => {
  cleanup();
  delete window.webkit;
});

describe('ToolStatusPage', () => {
  it('shows every tool as checking, then its state once the check answers', async () => {
    const host = fakeHost();
    render(<ToolStatusPage />);
    expect(rows()).toEqual([
      ['checking', 'yt-dlpChecking…'],
      ['checking', 'ffmpegChecking…'],
      ['checking', 'DenoChecking…'],
    ]);

    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(host.calls()).toBe(1);
    await host.answer(STATUS);

    expect(rows()).toEqual(SHOWN);
    expect(document.getElementById('tools-error')).toBeNull();
  });

  it.each([
    ['@no_deskhost', en['e.no_deskhost']],
    ['ffmpeg: permission denied', 'ffmpeg: permission denied'],
  ])('keeps the last rows while rechecking and shows failure %j as %j', async (failure, shown) => {
    const host = fakeHost();
    useToolStore.setState({ status: STATUS });
    render(<ToolStatusPage />);
    const button = document.getElementById('recheck') as HTMLButtonElement;

    fireEvent.click(button);
    expect(button.disabled).toBe(true);
    expect(rows()).toEqual(SHOWN);
    await host.fail(failure);

    expect(rows()).toEqual(SHOWN);
    expect(document.getElementById('tools-error')!.textContent).toBe(shown);
    expect(button.disabled).toBe(false);

    // a later successful check clears the failure
    fireEvent.click(button);
    await host.answer({ ytdlp: null, ffmpeg: '7.1', deno: '2.1.4' });
    expect(document.getElementById('tools-error')).toBeNull();
    expect(row('deno').textContent).toBe('DenoInstalled · version 2.1.4');
  });
});
