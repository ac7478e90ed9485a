import { isDeskHost, setCloseGuard } from '../bridge';
import { selectActiveCount, useQueueStore } from '../stores/useQueueStore';

const busy = () => selectActiveCount(useQueueStore.getState()) > 0;

function send(ask: boolean): void {
  setCloseGuard(ask).catch((err: unknown) => console.error('set_close_guard failed:', err));
}

/**
 * Keeps the host's close guard in step with the queue: on while any download runs or waits, so
 * that closing the window asks first. Says so at once, then at every change between none and
 * some. Returns the function that stops following.
 */
export function startCloseGuard(): () => void {
  if (!isDeskHost()) return () => {};
  let asking = busy();
  send(asking);
  return useQueueStore.subscribe(() => {
    const ask = busy();
    if (ask === asking) return;
    asking = ask;
    send(ask);
  });
}

/** Tells the host again (which ends its open question): after the user's Cancel. */
export function restateCloseGuard(): void {
  if (isDeskHost()) send(busy());
}
