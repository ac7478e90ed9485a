import { describe, expect, it } from 'vitest';
import sharedCases from '../../tests/shared/channel_artists.json';
import { artistOfChannel } from './channelArtist';

// The table the backend's without_topic_suffix runs too: both sides name the same artist.
describe("a channel's artist, as both sides read it", () => {
  it.each(sharedCases)('$channel', ({ channel, artist }) => {
    expect(artistOfChannel(channel)).toBe(artist);
  });
});
