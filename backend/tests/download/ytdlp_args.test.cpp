#include "download/ytdlp_args.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tunelift {
namespace {

using Texts = std::vector<std::string>;

// The value after each occurrence of `option`, in order: what yt-dlp reads as that option's values.
Texts values_of(const ArgList& args, std::string_view option)
{
    Texts out;
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == option) out.push_back(args[i + 1]);
    return out;
}

bool has(const ArgList& args, std::string_view option)
{
    return std::ranges::find(args, option) != args.end();
}

// The post-processor arguments (--ppa), each once: yt-dlp keys them by step and input, not by place.
std::set<std::string> ppa_of(const ArgList& args)
{
    const auto values = values_of(args, "--ppa");
    std::set<std::string> out(values.begin(), values.end());
    EXPECT_EQ(out.size(), values.size()) << "a --ppa given twice";
    return out;
}

TEST(YtdlpArgs, AudioQuality)
{
    const std::pair<Quality, const char*> cases[] = {
        {Quality::best, "0"},       {Quality::kbps320, "320K"}, {Quality::kbps256, "256K"},
        {Quality::kbps192, "192K"}, {Quality::kbps128, "128K"},
    };
    for (const auto& [quality, value] : cases) EXPECT_EQ(audio_quality_value(quality), value) << to_text(kQualityTexts, quality);
}

TEST(YtdlpArgs, BaseArgumentsWithTrimmedOptionsOnlyWhenGiven)
{
    DownloadReq req{.quality = Quality::kbps192, .speed_limit = " 1M ", .cookies_browser = "", .proxy = "  "};
    const auto args = base_args(req, "T");
    // The best audio, converted to an MP3 of the asked quality, under the output template.
    EXPECT_EQ(values_of(args, "-f"), Texts{"bestaudio/best"});
    EXPECT_TRUE(has(args, "-x"));
    EXPECT_EQ(values_of(args, "--audio-format"), Texts{"mp3"});
    EXPECT_EQ(values_of(args, "--audio-quality"), Texts{"192K"});
    EXPECT_EQ(values_of(args, "-o"), Texts{"T"});
    // Standard output carries the progress lines the progress reader reads, one per line.
    EXPECT_TRUE(has(args, "--newline"));
    EXPECT_EQ(values_of(args, "--progress-template"),
              Texts{"download:[PROG]%(progress._percent_str)s|%(progress._speed_str)s|%(progress._eta_str)s"});
    // The options of the request, trimmed; a blank one is left out.
    EXPECT_EQ(values_of(args, "--limit-rate"), Texts{"1M"});
    EXPECT_FALSE(has(args, "--cookies-from-browser"));
    EXPECT_FALSE(has(args, "--proxy"));
    // The conversion copies no tags from the source container and writes no "encoder"; it and every
    // fix-up before it read the downloaded file as audio or video, from the file. Nothing else.
    const std::string readers = "-format_whitelist mov,matroska,mp3,ogg,wav,w64,flac,aac,loas,flv,live_flv,mpegts,asf,avi,"
                                "mpeg,aiff,caf,ape,wv,tta,ac3,eac3,dts,amr,au -protocol_whitelist file";
    std::set<std::string> steps{"ExtractAudio+ffmpeg_o:-map_metadata -1 -fflags +bitexact"};
    for (const auto* step :
         {"FixupStretched", "FixupM4a", "FixupM3u8", "FixupDuplicateMoov", "FixupTimestamp", "FixupDuration", "ExtractAudio"})
        steps.insert(std::string(step) + "+ffmpeg_i1:" + readers);
    EXPECT_EQ(ppa_of(args), steps);
    // A playlist's first entry stops the run: a job is one recording.
    EXPECT_EQ(values_of(args, "--break-match-filters"), Texts{"!playlist_index"});

    const auto network = base_args(DownloadReq{.cookies_browser = " firefox ", .proxy = "socks5://127.0.0.1:9"}, "T");
    EXPECT_EQ(values_of(network, "--cookies-from-browser"), Texts{"firefox"});
    EXPECT_EQ(values_of(network, "--proxy"), Texts{"socks5://127.0.0.1:9"});
    EXPECT_FALSE(has(network, "--limit-rate"));
    EXPECT_EQ(values_of(network, "--audio-quality"), Texts{"0"});
}

// The job writes every tag and the cover itself: no run embeds anything, cropped or not.
TEST(YtdlpArgs, NoRunEmbedsTagsOrAThumbnail)
{
    for (const bool crop : {false, true}) {
        const auto args = base_args(DownloadReq{.crop_thumb = crop}, "t");
        for (const char* option : {"--embed-metadata", "--embed-thumbnail", "--convert-thumbnails", "--write-thumbnail"})
            EXPECT_FALSE(has(args, option)) << option;
        for (const auto& step : ppa_of(args)) {
            EXPECT_FALSE(step.starts_with("Metadata") || step.starts_with("EmbedThumbnail") || step.starts_with("Thumbnails"))
                << step;
        }
    }
}

TEST(YtdlpArgs, ClientVariantsByTarget)
{
    EXPECT_EQ(client_variants("https://www.youtube.com/watch?v=x").size(), 5u);
    EXPECT_EQ(client_variants("https://youtu.be/x").size(), 5u);
    EXPECT_EQ(client_variants("ytsearch1:x audio").size(), 5u);
    EXPECT_EQ(client_variants("https://music.youtube.com/search?q=x").size(), 5u);
    EXPECT_EQ(client_variants("https://www.tiktok.com/@a/video/1")[1],
              (ArgList{"--force-ipv4", "--add-header", "Referer:https://www.tiktok.com/"}));
    EXPECT_EQ(client_variants("https://example.com/a")[1], ArgList{"--force-ipv4"});
    // By the link's host, not a site's name anywhere in it.
    EXPECT_EQ(client_variants("https://example.com/a?ref=youtube.com").size(), 2u);
    EXPECT_EQ(client_variants("https://nottiktok.com/a")[1], ArgList{"--force-ipv4"});
}

TEST(YtdlpArgs, AttemptArgumentsInOrderWithTheTargetAfterDoubleDash)
{
    const ArgList base{"B"}, variant{"V"};
    EXPECT_EQ(attempt_args(base, variant, {"https://www.youtube.com/watch?v=x"}),
              (ArgList{"B", "V", "--", "https://www.youtube.com/watch?v=x"}));
    EXPECT_EQ(attempt_args(base, {}, {"--exec=rm -rf ~"}), (ArgList{"B", "--", "--exec=rm -rf ~"}));
}

TEST(YtdlpArgs, OutputTemplateDoublesPercentInTheFolderOnly)
{
    EXPECT_EQ(output_template("/w/100%/job-1", std::string("A - B")), "/w/100%%/job-1/A - B.%(ext)s");
    // yt-dlp's title is cut in bytes ("B"), not characters: 100 CJK characters would be 300 bytes.
    EXPECT_EQ(output_template("/w/job-1", std::nullopt), "/w/job-1/%(title).100B.%(ext)s");
    // yt-dlp adds ".info.json" to the infojson template: the file is the job folder's kInfoJsonName.
    EXPECT_EQ(info_json_args("/w/100%/job-1"),
              (ArgList{"--write-info-json", "--no-write-playlist-metafiles", "-o", "infojson:/w/100%%/job-1/track"}));
    EXPECT_EQ(kInfoJsonName, "track.info.json");
}

}  // namespace
}  // namespace tunelift
