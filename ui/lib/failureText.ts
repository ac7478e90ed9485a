/**
 * Any failure as text: a string as it is, an Error by its message, nothing as empty text, anything
 * else by its text form (empty when even that fails). Rejections of the bridge are strings; the
 * rest guards against what a library or a bug may throw.
 */
export function failureText(err: unknown): string {
  if (err === null || err === undefined) return '';
  if (typeof err === 'string') return err;
  if (err instanceof Error) return err.message;
  try {
    return String(err);
  } catch {
    return '';
  }
}
