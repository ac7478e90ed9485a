/**
 * The artist a channel's name stands for: YouTube names an artist's generated channel
 * "<artist> - Topic", and the name loses its " - Topic" endings; any other name is the artist's as
 * it is. The backend's without_topic_suffix reads names by the same rule (tests/shared/channel_artists.json
 * holds the cases of both).
 */
export function artistOfChannel(channel: string): string {
  let name = channel;
  while (name.endsWith(kTopicSuffix)) name = name.slice(0, -kTopicSuffix.length);
  return name;
}

const kTopicSuffix = ' - Topic';
