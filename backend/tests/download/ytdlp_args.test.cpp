#include "download/ytdlp_args.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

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
    ASSERT_EQ(args.size(), 42u);
    EXPECT_EQ(args[6], "192K");
    EXPECT_EQ(args[16], "T");
    EXPECT_EQ(args[21], "download:[PROG]%(progress._percent_str)s|%(progress._speed_str)s|%(progress._eta_str)s");
    EXPECT_EQ(args[22], "--limit-rate");
    EXPECT_EQ(args[23], "1M");
    // The conversion copies no tags from the source container and writes no "encoder".
    EXPECT_EQ(args[24], "--ppa");
    EXPECT_EQ(args[25], "ExtractAudio+ffmpeg_o:-map_metadata -1 -fflags +bitexact");
    // The conversion and every fix-up before it read the downloaded file as audio or video, from the file.
    const std::string readers = "-format_whitelist mov,matroska,mp3,ogg,wav,w64,flac,aac,loas,flv,live_flv,mpegts,asf,avi,"
                                "mpeg,aiff,caf,ape,wv,tta,ac3,eac3,dts,amr,au -protocol_whitelist file";
    const char* steps[] = {"FixupStretched", "FixupM4a", "FixupM3u8", "FixupDuplicateMoov", "FixupTimestamp", "FixupDuration",
                           "ExtractAudio"};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(args[26 + 2 * i], "--ppa");
        EXPECT_EQ(args[27 + 2 * i], std::string(steps[i]) + "+ffmpeg_i1:" + readers);
    }
    // A playlist's first entry stops the run: a job is one recording.
    EXPECT_EQ(args[40], "--break-match-filters");
    EXPECT_EQ(args[41], "!playlist_index");
}

TEST(YtdlpArgs, EmbeddingAndTheSquareCrop)
{
    DownloadReq req{.crop_thumb = true};
    const auto args = embedding_args(req, false);
    ASSERT_EQ(args.size(), 18u);
    EXPECT_EQ(args[0], "--embed-metadata");
    // yt-dlp's steps that write into the MP3 write no "encoder", no brand tags and no ID3v1.
    EXPECT_EQ(args[1], "--ppa");
    EXPECT_EQ(args[2], "Metadata+ffmpeg_o:-fflags +bitexact -write_id3v1 0 -metadata major_brand= -metadata minor_version= "
                       "-metadata compatible_brands=");
    EXPECT_EQ(args[6], "--ppa");
    EXPECT_EQ(args[7], "EmbedThumbnail+ffmpeg_o:-fflags +bitexact -write_id3v1 0");
    // Where yt-dlp converts the thumbnail and where it embeds it, only picture readers open it, from the file.
    EXPECT_EQ(args[9], "ThumbnailsConvertor+ffmpeg_i1:-format_whitelist image2,gif,gif_pipe,jpeg_pipe,png_pipe,webp_pipe "
                       "-protocol_whitelist file");
    EXPECT_EQ(args[11], "EmbedThumbnail+ffmpeg_i2:-format_whitelist image2,gif,gif_pipe,jpeg_pipe,png_pipe,webp_pipe "
                        "-protocol_whitelist file");
    // The steps after the conversion read the MP3 as an MP3.
    EXPECT_EQ(args[13], "Metadata+ffmpeg_i1:-format_whitelist mp3 -protocol_whitelist file");
    EXPECT_EQ(args[15], "EmbedThumbnail+ffmpeg_i1:-format_whitelist mp3 -protocol_whitelist file");
    EXPECT_EQ(args[16], "--ppa");
    EXPECT_EQ(args[17].size(), 94u);
    EXPECT_EQ(args[17], "ThumbnailsConvertor+FFmpeg_o:-c:v mjpeg -vf crop=\"'if(gt(ih,iw),iw,ih)':'if(gt(iw,ih),ih,iw)'\"");
    // A Spotify job embeds nothing: its tags and cover are the job's own, written afterwards.
    EXPECT_EQ(embedding_args(req, true), ArgList{});
    req.crop_thumb = false;
    EXPECT_EQ(embedding_args(req, false).size(), 16u);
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
    const ArgList base{"B"}, embed{"E"}, variant{"V"};
    EXPECT_EQ(attempt_args(base, embed, true, variant, {"https://www.youtube.com/watch?v=x"}),
              (ArgList{"B", "E", "V", "--", "https://www.youtube.com/watch?v=x"}));
    EXPECT_EQ(attempt_args(base, embed, false, {}, {"--exec=rm -rf ~"}), (ArgList{"B", "--", "--exec=rm -rf ~"}));
}

TEST(YtdlpArgs, OutputTemplateDoublesPercentInTheFolderOnly)
{
    EXPECT_EQ(output_template("/w/100%/job-1", std::string("A - B")), "/w/100%%/job-1/A - B.%(ext)s");
    // yt-dlp's title is cut in bytes ("B"), not characters: 100 CJK characters would be 300 bytes.
    EXPECT_EQ(output_template("/w/job-1", std::nullopt), "/w/job-1/%(title).100B.%(ext)s");
    // yt-dlp adds ".info.json" to the infojson template: the file is the job folder's kInfoJsonName.
    EXPECT_EQ(info_json_args("/w/100%/job-1"), (ArgList{"--write-info-json", "--no-write-playlist-metafiles", "-o",
                                                        "infojson:/w/100%%/job-1/track"}));
    EXPECT_EQ(kInfoJsonName, "track.info.json");
}

}  // namespace
}  // namespace tunelift
