#pragma once
// How the download core of one job ended.
#include "wire/download_progress.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace tunelift {

struct Done {
    std::filesystem::path file;                // the MP3 in the job folder
    std::string message;                       // a warning code, or empty
    std::string artist;                        // names the artist folder; may be empty
    std::optional<ChosenRecording> recording;  // a Spotify job's recording on YouTube
    std::optional<SavedTrack> track;           // from the job's metadata, when it had any
};
struct Cancelled {};
struct Failed {
    std::string text;  // a message code with or without detail, or a plain error text
};

using JobOutcome = std::variant<Done, Cancelled, Failed>;

}  // namespace tunelift
