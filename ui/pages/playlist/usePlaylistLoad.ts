import { useEffect, useRef, useState } from 'react';
import { invoke } from '../../bridge';
import { failureText } from '../../lib/failureText';
import type { Playlist } from '../../wire';

/**
 * The playlist at `url`, loaded each time the picker opens and again when the link changes while
 * it is open; `null` while loading. A failure is kept as the backend's message.
 */
export function usePlaylistLoad(open: boolean, url: string) {
  const [playlist, setPlaylist] = useState<Playlist | null>(null);
  // The backend's message as it came, rendered at each draw so it follows the language.
  const [failure, setFailure] = useState<string | null>(null);
  // Raised by every load and by every close or new link: an answer for an older value is dropped.
  const loadCount = useRef(0);

  useEffect(() => {
    if (!open) return;
    const load = ++loadCount.current;
    setPlaylist(null);
    setFailure(null);
    invoke('fetch_playlist', { url }).then(
      (result) => {
        if (load !== loadCount.current) return;
        const entries = Array.isArray(result?.entries) ? result.entries : [];
        setPlaylist({ title: result?.title ?? '', entries });
      },
      (err: unknown) => {
        if (load === loadCount.current) setFailure(failureText(err));
      },
    );
    return () => {
      loadCount.current++;
    };
  }, [open, url]);

  return { playlist, failure };
}
