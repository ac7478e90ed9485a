import { useEffect } from 'react';
import { useInputStore } from '../stores/useInputStore';
import { showPage } from './useFrameStore';

/** Text handed to the download input (a paste or a drop anywhere) brings the download page forward. */
export function usePageOnHandOver(): void {
  useEffect(
    () =>
      useInputStore.subscribe((s, prev) => {
        if (s.textSeq !== prev.textSeq && s.textSeq > 0) showPage('download');
      }),
    [],
  );
}
