import { describe, expect, it } from 'vitest';
import sharedLinks from '../../tests/shared/links.json';
import { asLink, baseName, durationText, extractLinks, fileTitle, hasPlaylistParam, isPlaylistPage, linkKind, spotifyListKind } from './links';

// The table the backend's as_link runs too: both sides take the same texts for links.
describe('a link, as both sides read it', () => {
  it.each(sharedLinks)('$text', ({ text, link }) => {
    expect(asLink(text)).toBe(link);
    expect(extractLinks(text)).toEqual(link === null ? [] : [link]);
  });
});

describe('extractLinks', () => {
  it.each([
    { text: 'no link here', links: [] },
    { text: 'see https://a.example/x.', links: ['https://a.example/x'] },
    { text: 'https://a.example/x, https://b.example/y; http://c.example/z:', links: ['https://a.example/x', 'https://b.example/y', 'http://c.example/z'] },
    { text: '(https://a.example/x) [https://b.example/y] {https://c.example/z}', links: ['https://a.example/x', 'https://b.example/y', 'https://c.example/z'] },
    { text: 'wow https://a.example/x?!', links: ['https://a.example/x'] },
    { text: 'https://a.example/x).,;:!?)]}', links: ['https://a.example/x'] },
    // Punctuation inside a link stays; only the run at its end goes.
    { text: 'https://a.example/x.html?a=1,2', links: ['https://a.example/x.html?a=1,2'] },
    // The same link twice keeps the place of its first appearance.
    { text: 'https://b.example/2 https://a.example/1), https://b.example/2. https://a.example/1', links: ['https://b.example/2', 'https://a.example/1'] },
    { text: 'href="https://a.example/x"and\'https://b.example/y\'', links: ['https://a.example/x', 'https://b.example/y'] },
    { text: '<https://a.example/x><https://b.example/y>', links: ['https://a.example/x', 'https://b.example/y'] },
    { text: 'line one\nhttps://a.example/x\thttps://b.example/y', links: ['https://a.example/x', 'https://b.example/y'] },
    { text: 'ftp://a.example/x www.b.example', links: [] },
    // Scheme and host in any case; a link on a known site without its scheme, within a sentence.
    { text: '(HTTPS://YOUTU.BE/AbC) and watch youtu.be/xY, or notyoutube.com/z', links: ['https://youtu.be/AbC', 'https://youtu.be/xY'] },
  ])('$text', ({ text, links }) => {
    expect(extractLinks(text)).toEqual(links);
  });
});

describe('linkKind', () => {
  it.each([
    ['https://youtu.be/abc123', 'youtube'],
    ['https://www.youtube.com/watch?v=abc', 'youtube'],
    ['https://music.youtube.com/watch?v=abc', 'youtube'],
    ['https://youtube.com/shorts/abc', 'youtube'],
    ['HTTPS://WWW.YOUTUBE.COM/watch?v=abc', 'youtube'],
    ['https://www.tiktok.com/@someone/video/123', 'tiktok'],
    ['https://vm.tiktok.com/ZM123/', 'tiktok'],
    ['https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC', 'spotify'],
    ['https://spotify.link/abc', 'spotify'],
    // Only the host counts: a site named in the path or query, or as part of another name, does not.
    ['https://open.spotify.com/track/x?ref=youtube.com', 'spotify'],
    ['https://www.youtube.com/watch?v=x&ref=open.spotify.com', 'youtube'],
    ['https://notspotify.com/track/x', 'other'],
    ['https://open.spotify.com.example.net/track/x', 'other'],
    ['https://open.spotify.com@example.net/track/x', 'other'],
    ['https://example.com/youtu.be/abc', 'other'],
    ['https://vm.tiktok.com./ZM123/', 'tiktok'],
    ['https://soundcloud.com/artist/song', 'other'],
    ['https://example.com/youtu', 'other'],
    ['not a link', 'other'],
  ])('%s is %s', (link, kind) => {
    expect(linkKind(link)).toBe(kind);
  });
});

describe('playlist tests', () => {
  it.each([
    { link: 'https://www.youtube.com/playlist?list=PL123', page: true, param: true },
    { link: 'https://music.youtube.com/playlist?list=OLAK5', page: true, param: true },
    { link: 'https://www.youtube.com/watch?v=abc&list=PL123', page: false, param: true },
    { link: 'https://youtu.be/abc?list=PL123', page: false, param: true },
    { link: 'https://www.youtube.com/playlist?feature=share', page: false, param: false },
    { link: 'https://www.youtube.com/watch?v=abc&playlist=PL1', page: false, param: false },
    { link: 'https://example.com/watch?list=PL123', page: false, param: false },
    { link: 'https://example.com/r?to=youtube.com/playlist?list=PL1', page: false, param: false },
    { link: 'https://notyoutube.com/playlist?list=PL1', page: false, param: false },
  ])('$link', ({ link, page, param }) => {
    expect(isPlaylistPage(link)).toBe(page);
    expect(hasPlaylistParam(link)).toBe(param);
  });
});

// An album or playlist page goes to the picker; Spotify's other pages are left to fetch_info, which
// refuses them with its message, and a short link is looked up to learn what it is.
describe('Spotify lists', () => {
  it.each([
    { link: 'https://open.spotify.com/album/4aawyAB9vmqN3uQ7FjRGTy', kind: 'album' },
    { link: 'https://open.spotify.com/playlist/37i9dQZF1DXcBWIGoYBM5M', kind: 'playlist' },
    { link: 'https://open.spotify.com/intl-de/album/4aawyAB9vmqN3uQ7FjRGTy', kind: 'album' },
    { link: 'https://open.spotify.com/intl-pt-br/playlist/37i9dQ?si=abc123&pt=x', kind: 'playlist' },
    { link: 'https://open.spotify.com/album/4aawyAB9vmqN3uQ7FjRGTy/', kind: 'album' },
    { link: 'https://OPEN.SPOTIFY.COM/Album/4aawyAB9', kind: 'album' },
    { link: 'https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC', kind: null },
    { link: 'https://open.spotify.com/artist/0OdUWJ0sBjDrqHygGUXeCF', kind: null },
    { link: 'https://open.spotify.com/episode/512ojhOuo1ktJprKbVcKyQ', kind: null },
    { link: 'https://open.spotify.com/show/5CfCWKI5pZ28U0uOzXkDHe', kind: null },
    { link: 'https://spotify.link/abcDEF', kind: null },
    { link: 'https://open.spotify.com/album/', kind: null },
    { link: 'https://open.spotify.com/album/4aa/extra', kind: null },
    { link: 'https://open.spotify.com/user/x/playlist/37i9', kind: null },
    { link: 'https://notspotify.com/album/4aawyAB9', kind: null },
    { link: 'https://example.com/r?to=open.spotify.com/album/4aa', kind: null },
  ])('$link', ({ link, kind }) => {
    expect(spotifyListKind(link)).toBe(kind);
    expect(isPlaylistPage(link)).toBe(kind !== null);
  });
});

describe('durationText', () => {
  it.each([
    [187, '3:07'],
    [59, '0:59'],
    [60, '1:00'],
    [3725, '62:05'],
    [187.9, '3:07'],
    [0, ''],
    [-5, ''],
    [Number.NaN, ''],
    [undefined, ''],
    [null, ''],
  ])('%s seconds show as "%s"', (seconds, text) => {
    expect(durationText(seconds)).toBe(text);
  });
});

describe('file names', () => {
  it.each([
    ['C:\\Users\\me\\Music\\Artist - Song.mp3', 'Artist - Song.mp3', 'Artist - Song'],
    ['/home/me/Music/Song.MP3', 'Song.MP3', 'Song'],
    ['C:\\Music/mixed\\Song.Mp3', 'Song.Mp3', 'Song'],
    ['Song.mp3.mp3', 'Song.mp3.mp3', 'Song.mp3'],
    ['/music/track.mp3.flac', 'track.mp3.flac', 'track.mp3.flac'],
    ['/music/dir/', '', ''],
    ['bare', 'bare', 'bare'],
  ])('%s', (path, base, title) => {
    expect(baseName(path)).toBe(base);
    expect(fileTitle(path)).toBe(title);
  });
});
