import { useEffect, useState } from 'react';
import { invoke } from '../../bridge';
import { failureText } from '../../lib/failureText';
import { latestAnswer } from '../../lib/latestAnswer';
import type { Playlist } from '../../wire';

/**
 * The playlist at `url`, loaded each time the picker opens and again when the link changes while
 * it is open; `null` while loading. A failure is kept as the backend's message.
 */
export function usePlaylistLoad(open: boolean, url: string) {
  const [playlist, setPlaylist] = useState<Playlist | null>(null);
  // The backend's message as it came, rendered at each draw so it follows the language.
  const [failure, setFailure] = useState<string | null>(null);
  // Every close or new link drops the load under way: an answer for an older value is not shown.
  const [loads] = useState(latestAnswer);

  useEffect(() => {
    if (!open) return;
    const current = loads.begin();
    setPlaylist(null);
    setFailure(null);
    invoke('fetch_playlist', { url }).then(
      (result) => {
        if (!current()) return;
        const entries = Array.isArray(result?.entries) ? result.entries : [];
        setPlaylist({ ...result, entries });
      },
      (err: unknown) => {
        if (current()) setFailure(failureText(err));
      },
    );
    return () => loads.drop();
  }, [open, url, loads]);

  return { playlist, failure };
}
