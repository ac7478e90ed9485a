import { describe, expect, it } from 'vitest';
import { shortLink } from './shortLink';

describe('shortLink', () => {
  it.each([
    { link: 'https://www.youtube.com/watch?v=dQw4w9WgXcQ', short: 'youtube.com · watch?v=dQw4w9WgXcQ' },
    { link: 'http://127.0.0.1:8765/media/dawn.html', short: '127.0.0.1 · media/dawn.html' },
    { link: 'https://youtu.be/dQw4w9WgXcQ#t=30', short: 'youtu.be · dQw4w9WgXcQ' },
    // Only a leading "www." goes; other sub-domains name the site.
    { link: 'https://music.youtube.com/watch?v=abc', short: 'music.youtube.com · watch?v=abc' },
    { link: 'https://wwwx.example/a', short: 'wwwx.example · a' },
    { link: 'HTTPS://WWW.Example.COM/', short: 'example.com' },
    { link: 'https://example.com/folder/', short: 'example.com · folder' },
    { link: '  https://user:secret@example.com/a  ', short: 'example.com · a' },
    // Percent-escapes decoded, a broken one kept, a control character or reversal dropped.
    { link: 'https://example.com/b%C3%A0i%20h%C3%A1t?q=%E1%BB%9Di', short: 'example.com · bài hát?q=ời' },
    { link: 'https://example.com/a%E0%A4%zz%20b', short: 'example.com · a%E0%A4%zz b' },
    { link: 'https://example.com/a%0A%E2%80%AEb', short: 'example.com · ab' },
    // A long rest keeps its start and end: 40 characters with the ellipsis.
    {
      link: 'https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC?si=0123456789abcdef',
      short: 'open.spotify.com · track/4uLU6hMCjMI75M…si=0123456789abcdef',
    },
    // Cut by characters, never inside one.
    { link: `https://example.com/${'ồ'.repeat(50)}`, short: `example.com · ${'ồ'.repeat(20)}…${'ồ'.repeat(19)}` },
    // Not a web link: as it is, cut when long.
    { link: 'ftp://example.com/a', short: 'ftp://example.com/a' },
    { link: 'not a link', short: 'not a link' },
    { link: `x${'a'.repeat(100)}`, short: `x${'a'.repeat(29)}…${'a'.repeat(29)}` },
  ])('$link', ({ link, short }) => {
    expect(shortLink(link)).toBe(short);
  });
});
