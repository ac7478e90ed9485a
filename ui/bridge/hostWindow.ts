import { hostOp, invoke, listen, type WindowSize } from './transport';

export type { WindowSize };

/* Window and desktop operations of the host (not backend commands), and the window's own events. */

export const windowMinimize = (): Promise<null> => hostOp('minimize');
export const windowToggleMaximize = (): Promise<null> => hostOp('toggle_maximize');
/**
 * Closes the window (its size is remembered), which ends the application; while the close guard is
 * on, the host sends "close-requested" instead.
 */
export const windowClose = (): Promise<null> => hostOp('close');
/** Closes the window whatever the close guard says: the user chose to quit. */
export const windowQuit = (): Promise<null> => hostOp('close', { confirmed: true });
/** Whether a close (the title bar's or the window manager's) must ask the page first. */
export const setCloseGuard = (ask: boolean): Promise<null> => hostOp('set_close_guard', { ask });
/** Moves the window with the pointer; call it from a primary-button press on the title bar. */
export const windowStartDrag = (): Promise<null> => hostOp('start_drag');
export const windowIsMaximized = (): Promise<boolean> => hostOp('is_maximized');
export const appVersion = (): Promise<string> => hostOp('app_version');
/** The folder chooser, opening at `start`, with `title` as its window's title; null when cancelled. */
export const pickFolder = (start: string, title: string): Promise<string | null> =>
  hostOp('pick_folder', { start, title });
export const notify = (title: string, body: string): Promise<null> => hostOp('notify', { title, body });
/** Tells the host's start-up trace that the text field has the focus in a painted frame: the user can type. */
export const reportInputReady = (): Promise<null> => hostOp('input_ready');
/** Opens an http or https address in the default browser; other schemes are refused. */
export const openUrl = (url: string): Promise<null> => hostOp('open_url', { url });

/** The clipboard's text: the backend's reading, else the web view's own, else ''. Never rejects. */
export async function readClipboardText(): Promise<string> {
  try {
    const text = await invoke('read_clipboard');
    return typeof text === 'string' ? text : '';
  } catch {
    try {
      return await navigator.clipboard.readText();
    } catch {
      return '';
    }
  }
}

/** Calls `cb` whenever the window's size or maximized state changes. */
export const onWindowResized = (cb: (size: WindowSize) => void): (() => void) => listen('window-resized', cb);
/** Calls `cb` whenever a close waits for the user's answer (see `setCloseGuard`). */
export const onCloseRequested = (cb: () => void): (() => void) => listen('close-requested', () => cb());
