import { describe, expect, it } from 'vitest';
import type { Playlist, PlaylistEntry } from '../../wire';
import { pickedTracks } from './pickedTracks';

const spotifyEntry = (n: number): PlaylistEntry => ({
  id: `t${n}`,
  url: `https://open.spotify.com/track/t${n}`,
  title: `Song ${n}`,
  channel: '',
  artist: `Singer ${n}, Guest`,
  duration: 200 + n,
  thumbnail: `https://i.scdn.co/image/small${n}`,
  position: n,
});

const list = (over: Partial<Playlist>): Playlist => ({
  title: 'Blue Hours',
  kind: 'album',
  artist: 'Singer',
  year: '2019',
  thumbnail: 'https://i.scdn.co/image/cover640',
  total: 12,
  entries: [1, 2, 3].map(spotifyEntry),
  ...over,
});

describe('pickedTracks', () => {
  it("queues an album's Spotify entry as a track job tagged with the album", () => {
    const album = list({});
    expect(pickedTracks(album, [album.entries[1]!])).toEqual([
      {
        url: 'https://open.spotify.com/track/t2',
        info: {
          source: 'spotify',
          url: 'https://open.spotify.com/track/t2',
          title: 'Song 2',
          artist: 'Singer 2, Guest',
          album: 'Blue Hours',
          year: '2019',
          thumbnail: 'https://i.scdn.co/image/cover640',
          duration: 202,
        },
        list: { kind: 'album', name: 'Blue Hours', artist: 'Singer', position: 2, count: 12 },
      },
    ]);
  });

  it("gives a playlist's Spotify entry no album, year or cover from the playlist, and no album artist", () => {
    // Its page says nothing of its size, and some of its tracks could not be listed.
    const entries = [2, 4, 7].map(spotifyEntry);
    const playlist = list({ kind: 'playlist', title: 'Night Mix', artist: 'Some Owner', year: '', total: 0, entries });
    const [track] = pickedTracks(playlist, [entries[1]!]);
    expect(track!.info).toMatchObject({ source: 'spotify', artist: 'Singer 4, Guest', album: '', year: '', thumbnail: '' });
    // The list holds at least as many as its last listed place.
    expect(track!.list).toEqual({ kind: 'playlist', name: 'Night Mix', artist: '', position: 4, count: 7 });
  });

  it('queues a YouTube entry as before, with its place in the playlist', () => {
    const video: PlaylistEntry = {
      id: 'v9',
      url: 'https://www.youtube.com/watch?v=v9',
      title: 'Clip',
      channel: 'Uploader',
      artist: '',
      duration: 61,
      thumbnail: 'https://i.ytimg.com/vi/v9/hq.jpg',
      position: 9,
    };
    const playlist = list({ kind: 'playlist', title: 'Road', artist: '', year: '', thumbnail: '', total: 150, entries: [video] });
    expect(pickedTracks(playlist, [video])).toEqual([
      {
        url: video.url,
        info: { source: 'youtube', url: video.url, title: 'Clip', artist: 'Uploader', album: '', year: '', thumbnail: video.thumbnail, duration: 61 },
        list: { kind: 'playlist', name: 'Road', artist: '', position: 9, count: 150 },
      },
    ]);
  });
});
