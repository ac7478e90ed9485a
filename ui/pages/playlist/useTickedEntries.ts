import { useState } from 'react';
import type { Playlist } from '../../wire';

type Ticks = { on: Playlist | null; ids: ReadonlySet<string> };

/**
 * Which entries of `playlist` are ticked: all of them when it arrives, then as the user leaves
 * them. Entries are ticked by id, so two entries with the same id go together.
 */
export function useTickedEntries(playlist: Playlist | null) {
  // The user's ticks with the playlist they were made on; a playlist without any is all ticked.
  const [ticks, setTicks] = useState<Ticks>({ on: null, ids: new Set() });
  const entries = playlist?.entries ?? [];
  const allIds = () => new Set(entries.map((e) => e.id));
  const ticked = ticks.on === playlist ? ticks.ids : allIds();

  const toggle = (id: string) =>
    setTicks((old) => {
      const next = new Set(old.on === playlist ? old.ids : allIds());
      if (!next.delete(id)) next.add(id);
      return { on: playlist, ids: next };
    });

  return {
    isTicked: (id: string) => ticked.has(id),
    /** The ticked entries, in playlist order. */
    picked: entries.filter((e) => ticked.has(e.id)),
    toggle,
    tickAll: () => setTicks({ on: playlist, ids: allIds() }),
    tickNone: () => setTicks({ on: playlist, ids: new Set() }),
  };
}
