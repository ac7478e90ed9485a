import { beforeEach, describe, expect, it, vi } from 'vitest';
import { runAction, useToastStore } from '../feedback/useToastStore';
import type { ToolStatus, UpdateInfo } from '../wire';
import { useSettingsStore } from '../settings/useSettingsStore';
import { dismissToolFailure, installTools, onToolProgress, updateCheck, useToolStore } from './useToolStore';
import { deferred } from '../test/deferred';

/** The desktop host as the tool store sees it: each command answers through `answers`, every call recorded. */
const fakeBridge = vi.hoisted(() => ({ invoke: vi.fn<(name: string) => Promise<unknown>>() }));
vi.mock('../bridge', () => fakeBridge);

let answers: Record<string, () => unknown>;
const sent = () => fakeBridge.invoke.mock.calls.map(([name]) => name);
const toasts = () => useToastStore.getState().toasts.map((x) => ({ type: x.type, text: x.text }));
const settle = () => new Promise((r) => setTimeout(r, 0));

const ALL: ToolStatus = { ytdlp: '2025.06.30', ffmpeg: '7.1', deno: '2.4.0' };
const OLD: UpdateInfo = { current: '2025.01.15', latest: '2025.06.30', outdated: true };

beforeEach(() => {
  useToolStore.setState(useToolStore.getInitialState(), true);
  useToastStore.setState(useToastStore.getInitialState(), true);
  useSettingsStore.getState().set({ lang: 'en' });
  answers = { check_tools: () => ALL };
  fakeBridge.invoke.mockReset();
  fakeBridge.invoke.mockImplementation(async (name) => {
    const answer = answers[name];
    return answer ? answer() : null;
  });
});

describe('installation runner', () => {
  it.each([
    {
      case: 'all succeed',
      fails: null,
      sent: ['install_ytdlp', 'install_ffmpeg', 'install_deno', 'check_tools'],
      toasts: [
        { type: 'success', text: 'yt-dlp installed.' },
        { type: 'success', text: 'ffmpeg installed.' },
        { type: 'success', text: 'Deno installed.' },
      ],
    },
    {
      case: 'yt-dlp fails',
      fails: 'install_ytdlp',
      sent: ['install_ytdlp', 'check_tools'],
      toasts: [],
    },
    {
      case: 'ffmpeg fails',
      fails: 'install_ffmpeg',
      sent: ['install_ytdlp', 'install_ffmpeg', 'check_tools'],
      toasts: [{ type: 'success', text: 'yt-dlp installed.' }],
    },
  ])('when $case, stops at the first failure, keeps it, and checks the tools after', async ({ fails, sent: expected, toasts: shown }) => {
    if (fails) answers[fails] = () => Promise.reject('@ffmpeg_download|@http_403|HTTP Error 403');
    useToolStore.setState({ outdated: OLD });

    await installTools(['ytdlp', 'ffmpeg', 'deno']);

    expect(sent()).toEqual(expected);
    expect(toasts()).toEqual(shown);
    expect(useToolStore.getState()).toMatchObject({
      installing: false,
      progress: {},
      status: ALL,
      // Only a yt-dlp that installed clears the update notice.
      outdated: fails === 'install_ytdlp' ? OLD : null,
      // The failure stays, as the backend said it, instead of a toast that goes away.
      failure: fails && { tool: fails.replace('install_', ''), message: '@ffmpeg_download|@http_403|HTTP Error 403' },
    });
  });

  it('forgets the last failure when the user dismisses it, and when an installation starts', async () => {
    answers.install_deno = () => Promise.reject(new Error('@sha_mismatch'));
    await installTools(['deno']);
    expect(useToolStore.getState().failure).toEqual({ tool: 'deno', message: '@sha_mismatch' });
    dismissToolFailure();
    expect(useToolStore.getState().failure).toBeNull();

    await installTools(['deno']);
    expect(useToolStore.getState().failure).not.toBeNull();
    const ffmpeg = deferred<null>();
    answers.install_ffmpeg = () => ffmpeg.promise;
    const batch = installTools(['ffmpeg']);
    expect(useToolStore.getState().failure).toBeNull();
    ffmpeg.resolve(null);
    await batch;
    expect(useToolStore.getState().failure).toBeNull();
  });

  it('runs one tool at a time, shows each one’s progress while it runs and drops a second batch', async () => {
    const ytdlp = deferred<null>();
    const ffmpeg = deferred<null>();
    answers.install_ytdlp = () => ytdlp.promise;
    answers.install_ffmpeg = () => ffmpeg.promise;

    const batch = installTools(['ytdlp', 'ffmpeg']);
    expect(useToolStore.getState()).toMatchObject({ installing: true, progress: { ytdlp: 0 } });
    onToolProgress({ tool: 'ytdlp', percent: 55 });
    expect(useToolStore.getState().progress).toEqual({ ytdlp: 55 });

    // A second batch (the outdated toast's button, for one) is dropped while this one runs.
    await installTools(['deno']);
    expect(sent()).toEqual(['install_ytdlp']);

    ytdlp.resolve(null);
    await settle();
    expect(sent()).toEqual(['install_ytdlp', 'install_ffmpeg']);
    expect(useToolStore.getState().progress).toEqual({ ffmpeg: 0 });
    // A yt-dlp event that arrives after its command answered leaves no bar behind.
    onToolProgress({ tool: 'ytdlp', percent: 100 });
    expect(useToolStore.getState().progress).toEqual({ ffmpeg: 0 });

    ffmpeg.resolve(null);
    await batch;
    expect(sent()).toEqual(['install_ytdlp', 'install_ffmpeg', 'check_tools']);
    expect(useToolStore.getState()).toMatchObject({ installing: false, progress: {} });
  });

  it('keeps the last known status when the check after a batch fails, silently', async () => {
    useToolStore.setState({ status: { ...ALL, deno: null } });
    answers.check_tools = () => Promise.reject('@no_deskhost');

    await installTools(['deno']);

    expect(useToolStore.getState().status).toEqual({ ...ALL, deno: null });
    expect(toasts()).toEqual([{ type: 'success', text: 'Deno installed.' }]);
  });
});

describe('update check', () => {
  const oldText = 'yt-dlp 2025.01.15 is outdated (latest 2025.06.30). Update to avoid failed downloads.';

  it.each([
    { case: 'a newer yt-dlp, asked', manual: true, answer: () => OLD, toast: { type: 'warning', text: oldText }, notice: 'new' },
    { case: 'a newer yt-dlp, at start', manual: false, answer: () => OLD, toast: { type: 'warning', text: oldText }, notice: 'new' },
    {
      case: 'up to date, asked',
      manual: true,
      answer: () => ({ ...OLD, current: '2025.06.30', outdated: false }),
      toast: { type: 'success', text: 'yt-dlp is up to date (2025.06.30).' },
      notice: 'cleared',
    },
    { case: 'up to date, at start', manual: false, answer: () => ({ ...OLD, outdated: false }), toast: null, notice: 'cleared' },
    {
      case: 'a failure, asked',
      manual: true,
      answer: () => Promise.reject('@update_check|timed out'),
      toast: { type: 'error', text: 'Couldn’t reach GitHub: timed out' },
      notice: 'kept',
    },
    { case: 'a failure, at start', manual: false, answer: () => Promise.reject('@update_check|timed out'), toast: null, notice: 'kept' },
    {
      case: 'a failure without text, asked',
      manual: true,
      answer: () => Promise.reject(''),
      toast: { type: 'error', text: 'Couldn’t check for updates' },
      notice: 'kept',
    },
    { case: 'an empty answer, asked', manual: true, answer: () => null, toast: { type: 'error', text: 'Couldn’t check for updates' }, notice: 'kept' },
  ] as const)('with $case shows $toast.type', async ({ manual, answer, toast, notice }) => {
    answers.check_ytdlp_update = answer;
    const before = { ...OLD, latest: '2024.12.01' };
    useToolStore.setState({ outdated: before });

    const check = updateCheck(manual);
    expect(useToolStore.getState().checking).toBe(true);
    await check;

    expect(toasts()).toEqual(toast ? [toast] : []);
    const { outdated, checking } = useToolStore.getState();
    expect(checking).toBe(false);
    // A newer yt-dlp replaces the notice, "up to date" clears it, a failure leaves it as it was.
    expect(outdated).toEqual({ new: OLD, cleared: null, kept: before }[notice]);
  });

  it('offers an update in the outdated toast for 12 seconds that installs yt-dlp', async () => {
    answers.check_ytdlp_update = () => OLD;
    await updateCheck(false);
    const [shown] = useToastStore.getState().toasts;
    expect(shown).toMatchObject({ duration: 12_000, action: { label: 'Update' } });

    runAction(shown!.id);
    await settle();
    expect(sent()).toEqual(['check_ytdlp_update', 'install_ytdlp', 'check_tools']);
    expect(useToolStore.getState().outdated).toBeNull();
  });
});
