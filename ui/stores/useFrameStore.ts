import { create } from 'zustand';

export type Page = 'download' | 'history' | 'settings';

/** The root's state: the page shown, the two dialogs and the drop overlay. */
export interface FrameState {
  page: Page;
  aboutOpen: boolean;
  shortcutsOpen: boolean;
  /** The drop overlay is shown. */
  dragging: boolean;
  /** Drag-enter events not yet matched by a drag-leave; never below 0. */
  dragDepth: number;
  /** The application version as the host reports it; this until it answers, and outside the host. */
  version: string;
}

/** The version the interface was built with (the build's project version); the host reports the same. */
export const kFallbackVersion = __APP_VERSION__;

export const useFrameStore = create<FrameState>()(() => ({
  page: 'download',
  aboutOpen: false,
  shortcutsOpen: false,
  dragging: false,
  dragDepth: 0,
  version: kFallbackVersion,
}));

const set = useFrameStore.setState;

export function showPage(page: Page): void {
  set({ page });
}

export function setAboutOpen(aboutOpen: boolean): void {
  set({ aboutOpen });
}

export function setShortcutsOpen(shortcutsOpen: boolean): void {
  set({ shortcutsOpen });
}

/** The About dialog's "Shortcuts" button: one dialog gives way to the other. */
export function aboutToShortcuts(): void {
  set({ aboutOpen: false, shortcutsOpen: true });
}

/** An acceptable drag entered the window or one of its elements. */
export function dragEntered(): void {
  set((s) => ({ dragDepth: s.dragDepth + 1, dragging: true }));
}

/** Any drag left an element; the overlay goes when every enter has been matched. */
export function dragLeft(): void {
  set((s) => {
    const dragDepth = Math.max(0, s.dragDepth - 1);
    return dragDepth === 0 ? { dragDepth, dragging: false } : { dragDepth };
  });
}

export function dragEnded(): void {
  set({ dragDepth: 0, dragging: false });
}

export function setVersion(version: string): void {
  set({ version });
}
