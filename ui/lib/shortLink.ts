/** The most characters of a link's path and query shown; a longer one loses its middle. */
const kMaxRest = 40;
/** The most characters of a text that is no web link. */
const kMaxOther = 60;

/** Characters that would break or turn a one-line title around: controls, and bidirectional overrides. */
// eslint-disable-next-line no-control-regex -- the control characters are what it finds
const kUnsafe = /[\u0000-\u001f\u007f-\u009f\u200e\u200f\u202a-\u202e\u2066-\u2069]/g;

/** Every run of percent-escapes that is valid UTF-8 decoded; any other run left as it is. */
function decodeEscapes(text: string): string {
  return text.replace(/(?:%[0-9a-fA-F]{2})+/g, (run) => {
    try {
      return decodeURIComponent(run);
    } catch {
      return run;
    }
  });
}

/** `text` at most `max` characters long, its middle replaced by "…" when longer. */
function cutMiddle(text: string, max: number): string {
  const chars = Array.from(text);
  if (chars.length <= max) return text;
  const head = Math.ceil((max - 1) / 2);
  const tail = max - 1 - head;
  return `${chars.slice(0, head).join('')}…${chars.slice(chars.length - tail).join('')}`;
}

/**
 * A link as a row names it before the track's title is known: the site and a readable short form
 * of the rest, as "youtube.com · watch?v=dQw4w9WgXcQ". The site is the host name without "www."
 * and without its port; the rest is the path and query without the leading "/" (and without a
 * trailing one), percent-escapes decoded, the fragment dropped, and a long rest cut in the middle.
 * A text that is no http or https link is shown as it is, cut the same way when long.
 */
export function shortLink(link: string): string {
  const text = link.trim();
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return cutMiddle(text.replace(kUnsafe, ''), kMaxOther);
  }
  if ((url.protocol !== 'https:' && url.protocol !== 'http:') || url.hostname === '') {
    return cutMiddle(text.replace(kUnsafe, ''), kMaxOther);
  }
  const site = url.hostname.replace(/^www\./, '');
  let path = url.pathname.replace(/^\/+/, '');
  if (url.search === '') path = path.replace(/\/+$/, '');
  const rest = decodeEscapes(path + url.search).replace(kUnsafe, '');
  return rest === '' ? site : `${site} · ${cutMiddle(rest, kMaxRest)}`;
}
