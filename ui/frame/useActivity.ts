import { selectActiveCount, selectOverallPercent, useQueueStore } from '../stores/useQueueStore';

export interface Activity {
  /** Items waiting or in an active stage. */
  activeCount: number;
  /** Their mean percent, a whole number; -1 when there are none. */
  overallPercent: number;
}

/** The queue's activity, for the title bar's chip and the navigation badge. */
export function useActivity(): Activity {
  const activeCount = useQueueStore(selectActiveCount);
  const overallPercent = useQueueStore(selectOverallPercent);
  return { activeCount, overallPercent };
}
