import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useToastStore } from '../../feedback/useToastStore';
import en from '../../i18n/en.json';
import { useSettingsStore } from '../../settings/useSettingsStore';
import { useToolStore, type ToolStatus } from '../../stores/useToolStore';
import { ToolsSection } from './ToolsSection';

const fakeBridge = vi.hoisted(() => ({ invoke: vi.fn<(name: string) => Promise<unknown>>() }));
vi.mock('../../bridge', () => fakeBridge);

const OLD = { current: '2025.01.15', latest: '2025.06.30', outdated: true };

/** Each row as the user reads it: its status line and its button, if any. */
function rows() {
  return ['ytdlp', 'ffmpeg', 'deno'].map((id) => {
    const row = document.getElementById(`tool-${id}`)!;
    const button = within(row).queryByRole('button');
    return [row.querySelector('.tools-row__line')!.textContent, button?.textContent ?? null];
  });
}

beforeEach(() => {
  useToolStore.setState(useToolStore.getInitialState(), true);
  useToastStore.setState(useToastStore.getInitialState(), true);
  useSettingsStore.getState().set({ lang: 'en', checkUpdates: true });
  fakeBridge.invoke.mockReset();
});
afterEach(cleanup);

describe('tool rows', () => {
  it.each<{ case: string; status: ToolStatus | null; outdated?: boolean; rows: (string | null)[][] }>([
    {
      case: 'before the first check',
      status: null,
      rows: [
        ['Checking…', null],
        ['Checking…', null],
        ['Checking…', null],
      ],
    },
    {
      case: 'all missing',
      status: { ytdlp: null, ffmpeg: null, deno: null },
      rows: [
        ['Not installed', 'Install'],
        ['Not installed', 'Install'],
        ['Not installed · makes YouTube downloads more reliable', 'Install'],
      ],
    },
    {
      case: 'all installed, yt-dlp outdated, ffmpeg without a version',
      status: { ytdlp: '2025.01.15', ffmpeg: '', deno: '2.4.0' },
      outdated: true,
      rows: [
        ['Installed · version 2025.01.15 · → 2025.06.30', 'Update'],
        ['Installed', null],
        ['Installed · version 2.4.0', null],
      ],
    },
  ])('$case', ({ status, outdated, rows: expected }) => {
    useToolStore.setState({ status, outdated: outdated ? OLD : null });
    render(<ToolsSection />);
    expect(rows()).toEqual(expected);
  });

  it('installs the one tool of a row and holds every button while it runs', async () => {
    let finish!: () => void;
    fakeBridge.invoke.mockImplementation((name) =>
      name === 'install_ffmpeg' ? new Promise((r) => (finish = () => r(null))) : Promise.resolve({ ytdlp: '1', ffmpeg: '7.1', deno: null }),
    );
    useToolStore.setState({ status: { ytdlp: '1', ffmpeg: null, deno: null } });
    render(<ToolsSection />);

    fireEvent.click(screen.getByRole('button', { name: 'Install ffmpeg' }));
    expect(fakeBridge.invoke.mock.calls.map(([n]) => n)).toEqual(['install_ffmpeg']);
    const buttons = ['Update yt-dlp', 'Install ffmpeg', 'Install Deno'].map((name) => screen.getByRole('button', { name }));
    expect(buttons.map((b) => (b as HTMLButtonElement).disabled)).toEqual([true, true, true]);
    expect(screen.getAllByRole('progressbar').map((bar) => bar.closest('li')!.id)).toEqual(['tool-ffmpeg']);

    await act(async () => finish());
    expect(document.querySelector('#tool-ffmpeg [role=progressbar]')).toBeNull();
    expect(document.getElementById('tool-ffmpeg')!.dataset.state).toBe('installed');
  });
});

describe('a failed installation', () => {
  it('is said on its tool’s row, with the tool’s words behind Details, until the next installation', async () => {
    let finish!: () => void;
    fakeBridge.invoke.mockImplementation((name) =>
      name === 'install_deno' ? new Promise((r) => (finish = () => r(null))) : Promise.resolve({ ytdlp: '1', ffmpeg: '7.1', deno: null }),
    );
    useToolStore.setState({
      status: { ytdlp: '1', ffmpeg: '7.1', deno: null },
      failure: { tool: 'deno', message: '@deno_download|@http_403|HTTP Error 403: Forbidden' },
    });
    render(<ToolsSection />);
    const row = document.getElementById('tool-deno')!;
    expect(within(row).getByRole('alert').textContent).toBe(en['e.deno_download'].replace('{d}', en['e.http_403']));
    fireEvent.click(within(row).getByRole('button', { name: 'Details' }));
    expect(row.querySelector('pre')!.textContent).toBe('HTTP Error 403: Forbidden');
    expect(document.querySelectorAll('[role=alert]')).toHaveLength(1);

    fireEvent.click(within(row).getByRole('button', { name: 'Install Deno' }));
    expect(within(row).queryByRole('alert')).toBeNull();
    await act(async () => finish());
  });
});

describe('update row', () => {
  it('checks on demand, says so while it runs, and reports an up-to-date yt-dlp', async () => {
    let answer!: (v: unknown) => void;
    fakeBridge.invoke.mockImplementation(() => new Promise((r) => (answer = r)));
    render(<ToolsSection />);

    fireEvent.click(screen.getByRole('button', { name: 'Check for updates' }));
    const busy = screen.getByRole('button', { name: 'Checking…' }) as HTMLButtonElement;
    expect(busy.disabled).toBe(true);
    await act(async () => answer({ current: '2025.06.30', latest: '2025.06.30', outdated: false }));

    expect(useToastStore.getState().toasts.map((x) => x.text)).toEqual(['yt-dlp is up to date (2025.06.30).']);
    expect((screen.getByRole('button', { name: 'Check for updates' }) as HTMLButtonElement).disabled).toBe(false);
  });

  it('turns the start-up check off and on', () => {
    render(<ToolsSection />);
    const toggle = screen.getByRole('switch', { name: 'Check yt-dlp on start' });
    fireEvent.click(toggle);
    expect(useSettingsStore.getState().s.checkUpdates).toBe(false);
    expect(toggle.getAttribute('aria-checked')).toBe('false');
  });
});
