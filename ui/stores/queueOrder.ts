import { isActiveStage, isFinishedStage, type QueueState } from './useQueueStore';

/**
 * The item ids as the queue list shows them: running items, then waiting ones, then finished ones.
 * Running and waiting items read in the order the scheduler takes them (oldest first), so the next
 * to start sits right under the running ones and a start moves it across no other row; finished
 * items stay newest first, as `order` keeps them. The result depends on `order` and on each stage's
 * group only: progress, or a move from downloading to converting, leaves it as it was.
 */
export function rowOrder(s: QueueState): string[] {
  const running: string[] = [];
  const waiting: string[] = [];
  const finished: string[] = [];
  for (const id of s.order) {
    const stage = s.byId[id]?.stage;
    if (stage === undefined) continue;
    if (isActiveStage(stage)) running.push(id);
    else if (isFinishedStage(stage)) finished.push(id);
    else waiting.push(id);
  }
  return [...running.reverse(), ...waiting.reverse(), ...finished];
}
