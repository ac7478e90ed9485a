import { useEffect, useRef } from 'react';
import { appVersion, invoke, isDeskHost, listen, reportInputReady } from '../bridge';
import { queue } from '../stores/queueActions';
import { useSettingsStore } from '../settings/useSettingsStore';
import { onToolProgress, refreshTools, updateCheck } from '../stores/useToolStore';
import { setVersion } from '../stores/useFrameStore';

/** Fills in the save folder when none is set; a failure leaves it empty. */
async function fillDefaultOutDir(): Promise<void> {
  if (useSettingsStore.getState().s.outDir !== '') return;
  try {
    const dir = await invoke('default_output_dir');
    // The user may have chosen a folder while the backend answered.
    if (typeof dir === 'string' && dir !== '' && useSettingsStore.getState().s.outDir === '') {
      useSettingsStore.getState().set({ outDir: dir });
    }
  } catch {
    /* the folder stays empty; the settings page lets the user pick one */
  }
}

/** What the interface needs from the backend before the user starts, one step after the other. */
async function prepare(): Promise<void> {
  await fillDefaultOutDir();
  await refreshTools();
  if (useSettingsStore.getState().s.checkUpdates) await updateCheck(false);
}

function askVersion(): void {
  if (!isDeskHost()) return;
  appVersion().then(
    (v) => {
      if (typeof v === 'string' && v !== '') setVersion(v);
    },
    () => {},
  );
}

const typingField = () => document.activeElement instanceof HTMLInputElement;

/**
 * Reports the moment the user can type: the text field has the focus in a painted frame. Called with
 * the window shown (a frame painted); a field focused later is reported two frames after.
 */
function reportWhenTypingReady(): void {
  const report = () => void reportInputReady().catch(() => {});
  if (typingField()) return report();
  const onFocus = () => {
    if (!typingField()) return;
    document.removeEventListener('focusin', onFocus);
    requestAnimationFrame(() => requestAnimationFrame(report));
  };
  document.addEventListener('focusin', onFocus);
}

/**
 * The root's start-up: the backend's event streams for the root's life, the hidden window shown
 * once the first frame is painted, and after it the save folder, the tool check and, when the
 * setting is on, the quiet yt-dlp update check.
 */
export function useStartup(): void {
  useEffect(askVersion, []);

  useEffect(() => {
    const offs = [
      listen('download-progress', (p) => queue.onEvent(p)),
      listen('tool-progress', (p) => onToolProgress(p)),
    ];
    return () => offs.forEach((off) => off());
  }, []);

  // Two frames: the first is painted before the second begins, so the window appears drawn. Motion
  // starts with the window shown (see tokens.css). Then,
  // once per root (development mode runs effects twice), the save folder and the tool check: the
  // check starts three tools, which would otherwise compete with the first paint for the processor.
  const started = useRef(false);
  useEffect(() => {
    let inner = 0;
    const outer = requestAnimationFrame(() => {
      inner = requestAnimationFrame(() => {
        document.documentElement.dataset.shown = '';
        invoke('show_main').catch(() => {});
        if (started.current) return;
        started.current = true;
        reportWhenTypingReady();
        void prepare();
      });
    });
    return () => {
      cancelAnimationFrame(outer);
      cancelAnimationFrame(inner);
    };
  }, []);
}
