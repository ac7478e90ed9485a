#include "download/ytdlp_args.hpp"

#include "lookup/source.hpp"
#include "platform/executable.hpp"
#include "util/text.hpp"
#include "wire/track_info.hpp"

namespace tunelift {
namespace {

constexpr std::string_view kYoutubeDomain = "youtube.com";
constexpr std::string_view kYoutubeShortDomain = "youtu.be";
constexpr std::string_view kTiktokDomain = "tiktok.com";
constexpr std::string_view kTiktokRoot = "https://www.tiktok.com/";
constexpr std::string_view kProgressTemplate =
    "download:[PROG]%(progress._percent_str)s|%(progress._speed_str)s|%(progress._eta_str)s";
// What ffmpeg's conversion would carry over from the source container (an m4a's major_brand,
// minor_version and compatible_brands) is not copied, and the muxer's "encoder" (Lavf…) not
// written: the job writes the MP3's tags itself.
constexpr std::string_view kExtractionArgs = "ExtractAudio+ffmpeg_o:-map_metadata -1 -fflags +bitexact";
// ffmpeg tells an input's format by its content when not told, and some of its readers open what the
// input names: a downloaded "song" that is an HLS playlist naming a local file has the conversion
// read that file, and its sound becomes the MP3's. Every step yt-dlp runs ffmpeg in on the file it
// downloaded (the conversion, and the fix-ups it may run before) may use the readers of real audio
// and video files only, none of which opens another resource (the MOV reader follows external
// references only when asked to), from the file alone. ffmpeg as yt-dlp's downloader of a stream is not a step and keeps its network.
constexpr std::string_view kMediaReaders = "mov,matroska,mp3,ogg,wav,w64,flac,aac,loas,flv,live_flv,mpegts,asf,avi,mpeg,"
                                           "aiff,caf,ape,wv,tta,ac3,eac3,dts,amr,au";
constexpr std::string_view kMediaSteps[] = {"FixupStretched", "FixupM4a",      "FixupM3u8",   "FixupDuplicateMoov",
                                            "FixupTimestamp", "FixupDuration", "ExtractAudio"};
// A job is one recording. --no-playlist only chooses the video over the list a link also names; a
// page of several recordings is a playlist to yt-dlp's generic extractor whatever it is told. This
// stops yt-dlp at a playlist's first entry, before anything is downloaded (exit code 101).
constexpr std::string_view kOneRecordingFilter = "!playlist_index";

// yt-dlp's step reading its first input with `readers` only, from a file.
std::string first_input_readers(std::string_view step, std::string_view readers)
{
    return std::string(step) + "+ffmpeg_i1:-format_whitelist " + std::string(readers) + " -protocol_whitelist file";
}

void add_if_given(ArgList& args, std::string_view option, std::string_view value)
{
    if (auto v = trim(value); !v.empty()) {
        args.emplace_back(option);
        args.emplace_back(v);
    }
}

// A folder as the start of a yt-dlp output template, where "%" starts a field.
std::string template_folder(const std::filesystem::path& job_dir)
{
    std::string folder;
    for (char c : job_dir.string()) folder += c == '%' ? std::string("%%") : std::string(1, c);
    return folder;
}

}  // namespace

std::string audio_quality_value(Quality quality)
{
    switch (quality) {
    case Quality::best: return "0";
    case Quality::kbps320: return "320K";
    case Quality::kbps256: return "256K";
    case Quality::kbps192: return "192K";
    case Quality::kbps128: return "128K";
    }
    return "0";
}

std::string output_template(const std::filesystem::path& job_dir, const std::optional<std::string>& stem)
{
    const std::string folder = template_folder(job_dir);
    // Without a stem, yt-dlp's title at most 100 bytes long ("B" counts bytes and drops a character
    // the cut would split): a name holds 255 bytes, and 100 CJK characters are 300.
    return folder + "/" + (stem ? *stem + ".%(ext)s" : std::string("%(title).100B.%(ext)s"));
}

ArgList info_json_args(const std::filesystem::path& job_dir)
{
    constexpr std::string_view kSuffix = ".info.json";  // yt-dlp adds it to the template
    const std::string_view name = kInfoJsonName.substr(0, kInfoJsonName.size() - kSuffix.size());
    return {"--write-info-json", "--no-write-playlist-metafiles", "-o",
            "infojson:" + template_folder(job_dir) + "/" + std::string(name)};
}

ArgList base_args(const DownloadReq& req, const std::string& output_template)
{
    ArgList args{"-f",
                 "bestaudio/best",
                 "-x",
                 "--audio-format",
                 "mp3",
                 "--audio-quality",
                 audio_quality_value(req.quality),
                 "--no-playlist",
                 "--no-warnings",
                 "--retries",
                 "10",
                 "--fragment-retries",
                 "10",
                 "--extractor-retries",
                 "3",
                 "-o",
                 output_template,
                 "-q",
                 "--progress",
                 "--newline",
                 "--progress-template",
                 std::string(kProgressTemplate)};
    add_if_given(args, "--limit-rate", req.speed_limit);
    const auto network = network_args(req);
    args.insert(args.end(), network.begin(), network.end());
    args.insert(args.end(), {"--ppa", std::string(kExtractionArgs)});
    for (const auto step : kMediaSteps) args.insert(args.end(), {"--ppa", first_input_readers(step, kMediaReaders)});
    args.insert(args.end(), {"--break-match-filters", std::string(kOneRecordingFilter)});
    return args;
}

ArgList network_args(const DownloadReq& req)
{
    ArgList args;
    add_if_given(args, "--cookies-from-browser", req.cookies_browser);
    add_if_given(args, "--proxy", req.proxy);
    return args;
}

ArgList ffmpeg_location_args(const std::filesystem::path& tools_dir)
{
    if (!is_executable_file(tools_dir / executable_file_name("ffmpeg"))) return {};
    return {"--ffmpeg-location", tools_dir.string()};
}

std::vector<ArgList> client_variants(std::string_view target)
{
    if (link_on_domain(target, kYoutubeDomain) || link_on_domain(target, kYoutubeShortDomain) || target.starts_with("ytsearch")) {
        return {{},
                {"--extractor-args", "youtube:player_client=android_vr"},
                {"--extractor-args", "youtube:player_client=tv"},
                {"--extractor-args", "youtube:player_client=ios"},
                {"--extractor-args", "youtube:player_client=mweb", "--force-ipv4"}};
    }
    if (link_on_domain(target, kTiktokDomain)) return {{}, {"--force-ipv4", "--add-header", "Referer:" + std::string(kTiktokRoot)}};
    return {{}, {"--force-ipv4"}};
}

ArgList attempt_args(const ArgList& base, const ArgList& variant, std::string_view target)
{
    ArgList args = base;
    args.insert(args.end(), variant.begin(), variant.end());
    args.emplace_back("--");
    args.emplace_back(target);
    return args;
}

}  // namespace tunelift
