import { useEffect } from 'react';
import { selectActiveCount, selectOverallPercent, useQueueStore, type QueueState } from '../stores/useQueueStore';

export const kAppName = 'Tunelift';

/** "Tunelift", or "42% · Tunelift" while downloads run and have made progress. */
export function windowTitle(activeCount: number, overallPercent: number): string {
  if (activeCount <= 0 || !(overallPercent > 0)) return kAppName;
  return `${Math.round(overallPercent)}% · ${kAppName}`;
}

function applyTitle(s: QueueState): void {
  const title = windowTitle(selectActiveCount(s), selectOverallPercent(s));
  if (document.title !== title) document.title = title;
}

/**
 * Keeps the window title on the queue's progress. It follows the store directly, so progress
 * events do not re-render the root.
 */
export function useWindowTitle(): void {
  useEffect(() => {
    applyTitle(useQueueStore.getState());
    return useQueueStore.subscribe(applyTitle);
  }, []);
}
