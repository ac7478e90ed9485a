#pragma once
// A finished MP3's tags, written in process with TagLib: one ID3v2 tag (2.3, or 2.4 when asked)
// with room to grow, and the Latin-1 ID3v1 record; nothing else the file had survives.
#include "lookup/lyrics.hpp"  // Lyrics, SyncedLine
#include "util/result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tunelift {

// ReplayGain 2.0, against EBU R128's -18 LUFS.
struct Loudness {
    double gain_db = 0;  // REPLAYGAIN_TRACK_GAIN
    double peak = 0;     // REPLAYGAIN_TRACK_PEAK, linear (1.0 is full scale)

    bool operator==(const Loudness&) const = default;
};

enum class Id3Version { v23, v24 };

struct Id3Tags {
    std::string title;                           // TIT2
    std::string artist;                          // TPE1: the credited artists as one text ("A, B")
    std::vector<std::string> artists;            // TXXX ARTISTS, only from a list the source gives
    std::string album;                           // TALB
    std::string album_artist;                    // TPE2
    std::string year;                            // TDRC (2.4) or TYER (2.3)
    std::uint32_t track = 0, track_count = 0;    // TRCK n/N; 0: unknown
    std::uint32_t disc = 0, disc_count = 0;      // TPOS n/N; 0: unknown
    std::string source_url;                      // COMM, language "eng", empty description
    std::optional<std::filesystem::path> cover;  // a JPEG file: the one APIC front cover
    std::optional<Lyrics> lyrics;
    std::optional<Loudness> loudness;
    Id3Version version = Id3Version::v23;

    bool operator==(const Id3Tags&) const = default;
};

// What is learnt beside the download and goes into the tags with the rest.
struct TagExtras {
    std::optional<Lyrics> lyrics;
    std::optional<Loudness> loudness;
};

// Removes every tag the MP3 has (ID3v2, APE, ID3v1), then writes `tags` alone: an ID3v2 tag of
// the version asked (2.3: Latin-1 where a text fits, else UTF-16; 2.4: UTF-8) with at least 1 KiB of
// padding, holding only the fields that are not empty, and the ID3v1 record (id3v1_text's Latin-1).
// Fails with a short reason (a file TagLib cannot read or write, a cover that cannot be read).
[[nodiscard]] Result<void> write_id3_tags(const std::filesystem::path& mp3, const Id3Tags& tags);

}  // namespace tunelift
