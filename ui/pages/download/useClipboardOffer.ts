import { useCallback, useEffect, useRef, useState } from 'react';
import { invoke } from '../../bridge';
import { extractLinks, linkKind } from '../../lib/links';
import { useSettingsStore } from '../../settings/useSettingsStore';

export interface ClipboardOffer {
  /** The clipboard's text, trimmed. */
  text: string;
  /** Its first link of a known site. */
  link: string;
}

/**
 * How much of the clipboard is looked at: another program may hold a hundred megabytes there, and
 * a link worth offering is a copied link, at the start.
 */
const OFFER_BYTES = 4096;

/**
 * Offers the first supported link found on the clipboard, while the setting allows it: read when
 * the watch starts and whenever the window gains focus. A clipboard text that was used or
 * dismissed is never offered again; a new copy is.
 */
export function useClipboardOffer() {
  const clipWatch = useSettingsStore((st) => st.s.clipWatch);
  const [offer, setOffer] = useState<ClipboardOffer | null>(null);
  const lastClipboard = useRef('');

  useEffect(() => {
    if (!clipWatch) {
      setOffer(null);
      return;
    }
    let watching = true;
    const check = () => {
      invoke('read_clipboard', { max_bytes: OFFER_BYTES }).then(
        (read) => {
          const text = typeof read === 'string' ? read.trim() : '';
          if (!watching || text === '' || text === lastClipboard.current) return;
          const link = extractLinks(text).find((l) => linkKind(l) !== 'other');
          if (link !== undefined) setOffer({ text, link });
        },
        () => {},
      );
    };
    check();
    window.addEventListener('focus', check);
    return () => {
      watching = false;
      window.removeEventListener('focus', check);
    };
  }, [clipWatch]);

  /** Takes the offer: its link, which is not offered again. */
  const use = useCallback((): string | null => {
    if (!offer) return null;
    lastClipboard.current = offer.text;
    setOffer(null);
    return offer.link;
  }, [offer]);

  const dismiss = useCallback(() => {
    if (offer) lastClipboard.current = offer.text;
    setOffer(null);
  }, [offer]);

  return { offer, use, dismiss };
}
