#pragma once
// Which YouTube recording is a Spotify track's audio: each candidate scored on duration, title,
// artist and version words; the best one taken only when it scores high enough.
#include "lookup/recording.hpp"
#include "wire/track_info.hpp"

#include <cstddef>
#include <variant>
#include <vector>

namespace tunelift {

struct Chosen {
    std::size_t index;  // into the candidates
};
// Full lookups wanted before a choice can be made: the indexes of flat candidates whose missing
// fields (duration, channel, artist) decide it. Never names a candidate that is already `full`.
struct LookUp {
    std::vector<std::size_t> indexes;
};
struct Refused {};

using Verdict = std::variant<Chosen, LookUp, Refused>;

// The verdict on the candidates for `track` (its title, artist and duration; duration 0 when the
// track's page gave none). Deterministic; at most kMaxLookups indexes in a LookUp.
[[nodiscard]] Verdict judge_recordings(const TrackInfo& track, const std::vector<Recording>& candidates);

inline constexpr std::size_t kMaxLookups = 3;

}  // namespace tunelift
