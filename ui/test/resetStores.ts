import { useToastStore } from '../feedback/useToastStore';
import { useSettingsStore } from '../settings/useSettingsStore';
import { useFrameStore } from '../stores/useFrameStore';
import { useHistoryStore } from '../stores/useHistoryStore';
import { useInputStore } from '../stores/useInputStore';
import { useQueueStore } from '../stores/useQueueStore';
import { useToolStore } from '../stores/useToolStore';

/** Puts every store of the interface back as the page starts, so no test sees another's state. */
export function resetStores(): void {
  const stores: Array<{ setState: (state: never, replace: true) => void; getInitialState: () => unknown }> = [
    useFrameStore,
    useHistoryStore,
    useInputStore,
    useQueueStore,
    useSettingsStore,
    useToastStore,
    useToolStore,
  ];
  for (const store of stores) store.setState(store.getInitialState() as never, true);
}
