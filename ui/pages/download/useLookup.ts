import { useCallback, useEffect, useRef, useState } from 'react';
import { invoke } from '../../bridge';
import { extractLinks, isPlaylistPage, linkKind } from '../../lib/links';
import { SEVERAL_RECORDINGS, type PlaylistEntry, type TrackInfo } from '../../wire';
import { failureText } from '../../lib/failureText';
import { latestAnswer } from '../../lib/latestAnswer';
import { artistOfChannel } from '../../lib/channelArtist';

export type View = 'idle' | 'loading' | 'multi' | 'playlist' | 'preview' | 'search' | 'error';

/** The fields of the tag editor. */
export type TagField = 'title' | 'artist' | 'album' | 'year';

export interface LookupState {
  view: View;
  /** The track of the preview card. */
  preview: TrackInfo | null;
  /** The user changed a tag of this preview. */
  edited: boolean;
  editorOpen: boolean;
  /** The failure of the last lookup, as the backend gave it; shown through `failureParts`. */
  failure: string;
  /** Number of links in view "multi". */
  linkCount: number;
  results: PlaylistEntry[];
  /**
   * Enter was pressed while this lookup was loading: its preview is to be queued once it arrives.
   * Any other outcome, and any change of the text, drops it.
   */
  addOnArrival: boolean;
}

const kIdle: LookupState = {
  view: 'idle',
  preview: null,
  edited: false,
  editorOpen: false,
  failure: '',
  linkCount: 0,
  results: [],
  addOnArrival: false,
};

/** Time the text must rest before it is looked up. */
export const kLookupDelayMs = 500;

/**
 * A search result or a listing's entry as a track, without asking the backend: the artists the entry
 * credits, else its channel's (artistOfChannel), are the artist; the entry's link tells the site (a
 * page's recordings are no YouTube videos).
 */
export function trackFromEntry(entry: PlaylistEntry): TrackInfo {
  return {
    source: linkKind(entry.url),
    url: entry.url,
    title: entry.title,
    artist: entry.artist || artistOfChannel(entry.channel),
    album: '',
    year: '',
    thumbnail: entry.thumbnail,
    duration: entry.duration,
  };
}

/** The year field keeps its first four digits and nothing else. */
export function yearDigits(value: string): string {
  return value.replace(/\D/g, '').slice(0, 4);
}

/** What a text stands for, told without the backend. */
type TextKind =
  | { kind: 'blank' }
  /** Several links are only counted. */
  | { kind: 'links'; count: number }
  /** A playlist page is left to the picker. */
  | { kind: 'playlist' }
  | { kind: 'link'; url: string }
  | { kind: 'words'; query: string }
  /** Words too short to search. */
  | { kind: 'short' };

function textKind(text: string): TextKind {
  const trimmed = text.trim();
  if (trimmed === '') return { kind: 'blank' };
  const links = extractLinks(text);
  if (links.length > 1) return { kind: 'links', count: links.length };
  const link = links[0];
  if (link !== undefined) return isPlaylistPage(link) ? { kind: 'playlist' } : { kind: 'link', url: link };
  // Characters, not UTF-16 units: one emoji alone is one character.
  return [...trimmed].length >= 2 ? { kind: 'words', query: trimmed } : { kind: 'short' };
}

/** How an answer from the backend changes the lookup state. */
type Landing = (s: LookupState) => LookupState;

/** Reads one link or searches words; resolves, on success or failure, to the state the answer leads to. */
function askBackend(ask: Extract<TextKind, { kind: 'link' | 'words' }>): Promise<Landing> {
  const failed = (err: unknown): Landing => () => ({ ...kIdle, view: 'error', failure: failureText(err) });
  if (ask.kind === 'link') {
    return invoke('fetch_info', { url: ask.url }).then(
      (info): Landing => (s) => ({ ...kIdle, view: 'preview', preview: info, addOnArrival: s.addOnArrival }),
      // A link of several recordings is left to the picker, as a playlist page is.
      (err: unknown): Landing =>
        failureText(err) === SEVERAL_RECORDINGS ? () => ({ ...kIdle, view: 'playlist' }) : failed(err),
    );
  }
  return invoke('search_tracks', { query: ask.query }).then(
    (results): Landing => () => ({ ...kIdle, view: 'search', results: Array.isArray(results) ? results : [] }),
    failed,
  );
}

/**
 * What the download input's text stands for: after each change that has rested for a moment, one
 * link is read with `fetch_info`, words are searched, several links are only counted and a playlist
 * page, or a link that `fetch_info` finds holds several recordings, is left to the picker. Only the latest lookup lands: every change, choice or reset
 * drops the lookups under way.
 */
export function useLookup(text: string, setText: (text: string) => void) {
  const [state, setState] = useState<LookupState>(kIdle);
  const [lookups] = useState(latestAnswer);
  // Set when a search result is chosen: the text change that puts its link in the input is not a lookup.
  const skipNextLookup = useRef(false);

  useEffect(() => {
    if (skipNextLookup.current) {
      skipNextLookup.current = false;
      return;
    }
    const current = lookups.begin();
    const what = textKind(text);

    if (what.kind === 'blank') {
      setState(kIdle);
      return;
    }
    if (what.kind === 'links') {
      setState({ ...kIdle, view: 'multi', linkCount: what.count });
      return;
    }
    setState({ ...kIdle, view: 'loading' });

    // A further change within the delay clears this timer; the change starts its own lookup.
    const timer = setTimeout(() => {
      if (what.kind === 'playlist') {
        setState({ ...kIdle, view: 'playlist' });
      } else if (what.kind === 'short') {
        setState(kIdle);
      } else {
        void askBackend(what).then((land) => {
          if (current()) setState(land);
        });
      }
    }, kLookupDelayMs);
    return () => clearTimeout(timer);
  }, [text, lookups]);

  /** Shows a search result as the preview and puts its link in the input, without a lookup. */
  const chooseResult = useCallback(
    (entry: PlaylistEntry) => {
      if (entry.url !== text) skipNextLookup.current = true;
      lookups.drop();
      setText(entry.url);
      setState({ ...kIdle, view: 'preview', preview: trackFromEntry(entry) });
    },
    [text, setText, lookups],
  );

  /** Empties the input and drops any lookup under way. */
  const reset = useCallback(() => {
    lookups.drop();
    setText('');
    setState(kIdle);
  }, [setText, lookups]);

  /** One tag of the preview replaced; the preview counts as edited from then on. */
  const editTag = useCallback((field: TagField, value: string) => {
    setState((s) =>
      s.preview
        ? { ...s, edited: true, preview: { ...s.preview, [field]: field === 'year' ? yearDigits(value) : value } }
        : s,
    );
  }, []);

  /** Enter while the lookup loads: its preview is to be queued when it arrives (see `addOnArrival`). */
  const addWhenArrived = useCallback(
    () => setState((s) => (s.view === 'loading' && !s.addOnArrival ? { ...s, addOnArrival: true } : s)),
    [],
  );

  /** The preview's queuing on arrival is done (or refused): it happens once. */
  const arrivalHandled = useCallback(
    () => setState((s) => (s.addOnArrival ? { ...s, addOnArrival: false } : s)),
    [],
  );

  const toggleEditor = useCallback(() => setState((s) => ({ ...s, editorOpen: !s.editorOpen })), []);

  return { ...state, chooseResult, reset, editTag, toggleEditor, addWhenArrived, arrivalHandled };
}

export type Lookup = ReturnType<typeof useLookup>;
