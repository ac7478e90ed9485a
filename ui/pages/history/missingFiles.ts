import { useEffect } from 'react';
import { invoke } from '../../bridge';
import { failureText } from '../../lib/failureText';
import { latestAnswer } from '../../lib/latestAnswer';
import { useHistoryStore } from '../../stores/useHistoryStore';

/** The most paths the backend checks in one call. */
const kMaxChecked = 1000;

/** Only the latest check's answer is taken. */
const checks = latestAnswer();

/**
 * Asks the backend, in one call, which entries' files are gone, and marks exactly those. A failed
 * call (outside the desktop host, say) changes nothing; an answer that a later check overtook is
 * dropped. The answer came from outside: only texts that were asked about count.
 */
export async function checkMissingFiles(): Promise<void> {
  const current = checks.begin();
  const files = [...new Set(useHistoryStore.getState().items.map((x) => x.file))].slice(0, kMaxChecked);
  if (files.length === 0) {
    useHistoryStore.getState().setMissing([]);
    return;
  }
  let answer: unknown;
  try {
    answer = await invoke('missing_files', { paths: files });
  } catch {
    return;
  }
  if (!current() || !Array.isArray(answer)) return;
  const asked = new Set(files);
  useHistoryStore.getState().setMissing(answer.filter((f): f is string => typeof f === 'string' && asked.has(f)));
}

/** A refusal of an action on `file` that says the file is gone: the history marks it at once. */
export function noteIfMissing(file: string, err: unknown): void {
  const text = failureText(err);
  if (text === '@file_missing' || text.startsWith('@file_missing|')) useHistoryStore.getState().markMissing(file);
}

/** Checks the files when the page opens and whenever the window gains the focus again. */
export function useMissingFilesCheck(): void {
  useEffect(() => {
    const check = () => void checkMissingFiles();
    check();
    window.addEventListener('focus', check);
    return () => window.removeEventListener('focus', check);
  }, []);
}
