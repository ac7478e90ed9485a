#pragma once
// Message codes: the one closed set of words the backend tells the user with. A code travels as
// "@code", or "@code|detail" where the detail is a tool's own words, a name, or another code's text
// ("@save_file|@disk_full|/home/u/Music"); the interface's dictionary and the CLI's give each code
// its sentence. Failures, progress messages ("m_…") and warnings ("w_…") all use them.
#include "util/text_table.hpp"

#include <iterator>
#include <string>
#include <string_view>

namespace tunelift {

enum class Code {
    // Tools: running them, installing them, checking for updates.
    ytdlp_run,
    ytdlp_crashed,
    ytdlp_timeout,
    ytdlp_no_output,
    tool_start,
    tool_output_too_large,
    args_too_long,
    tool_unrunnable,
    install_busy,
    sha_mismatch,
    sha_unavailable,
    archive_unusable,
    archive_too_large,
    ffmpeg_download,
    deno_download,
    update_check,
    // Links and what they lead to.
    url_invalid,
    several_recordings,
    spotify_bad_link,
    spotify_only_track,
    spotify_read,
    spotify_no_match,
    spotify_list_gone,
    spotify_list_empty,
    spotify_list_read,
    // What yt-dlp's error line or an HTTP answer says, with the tool's own words as the detail.
    ffmpeg_missing,
    geo_blocked,
    video_unavailable,
    live_not_started,
    yt_signin,
    page_not_found,
    server_error,
    net_offline,
    net_timeout,
    http_403,
    no_format,
    unsupported_link,
    ytdlp_failed,
    unknown,
    // Files and folders.
    mkdir_out,
    mkdir_tmp,
    out_dir_relative,
    out_dir_unwritable,
    unsafe_fallback_folder,
    save_file,
    saved_elsewhere,
    disk_full,
    mp3_failed,
    delete_failed,
    file_missing,
    // The window.
    bad_mode,
    // Progress: what a job is doing now.
    m_searching,
    m_spotify_read,
    m_downloading,
    m_retry,
    m_tagging,
    // Warnings: the job ended with its file, short of something.
    w_cover_download,
    w_cover_embed,
    w_tags,
    w_skipped,
    w_unchecked,
    w_lyrics,
};

// Each code's text, as it goes over the wire after its "@" (tests/shared/messages.json lists the
// same, for the interface's tests).
inline constexpr TextOf<Code> kCodeTexts[] = {
    {"ytdlp_run", Code::ytdlp_run},
    {"ytdlp_crashed", Code::ytdlp_crashed},
    {"ytdlp_timeout", Code::ytdlp_timeout},
    {"ytdlp_no_output", Code::ytdlp_no_output},
    {"tool_start", Code::tool_start},
    {"tool_output_too_large", Code::tool_output_too_large},
    {"args_too_long", Code::args_too_long},
    {"tool_unrunnable", Code::tool_unrunnable},
    {"install_busy", Code::install_busy},
    {"sha_mismatch", Code::sha_mismatch},
    {"sha_unavailable", Code::sha_unavailable},
    {"archive_unusable", Code::archive_unusable},
    {"archive_too_large", Code::archive_too_large},
    {"ffmpeg_download", Code::ffmpeg_download},
    {"deno_download", Code::deno_download},
    {"update_check", Code::update_check},
    {"url_invalid", Code::url_invalid},
    {"several_recordings", Code::several_recordings},
    {"spotify_bad_link", Code::spotify_bad_link},
    {"spotify_only_track", Code::spotify_only_track},
    {"spotify_read", Code::spotify_read},
    {"spotify_no_match", Code::spotify_no_match},
    {"spotify_list_gone", Code::spotify_list_gone},
    {"spotify_list_empty", Code::spotify_list_empty},
    {"spotify_list_read", Code::spotify_list_read},
    {"ffmpeg_missing", Code::ffmpeg_missing},
    {"geo_blocked", Code::geo_blocked},
    {"video_unavailable", Code::video_unavailable},
    {"live_not_started", Code::live_not_started},
    {"yt_signin", Code::yt_signin},
    {"page_not_found", Code::page_not_found},
    {"server_error", Code::server_error},
    {"net_offline", Code::net_offline},
    {"net_timeout", Code::net_timeout},
    {"http_403", Code::http_403},
    {"no_format", Code::no_format},
    {"unsupported_link", Code::unsupported_link},
    {"ytdlp_failed", Code::ytdlp_failed},
    {"unknown", Code::unknown},
    {"mkdir_out", Code::mkdir_out},
    {"mkdir_tmp", Code::mkdir_tmp},
    {"out_dir_relative", Code::out_dir_relative},
    {"out_dir_unwritable", Code::out_dir_unwritable},
    {"unsafe_fallback_folder", Code::unsafe_fallback_folder},
    {"save_file", Code::save_file},
    {"saved_elsewhere", Code::saved_elsewhere},
    {"disk_full", Code::disk_full},
    {"mp3_failed", Code::mp3_failed},
    {"delete_failed", Code::delete_failed},
    {"file_missing", Code::file_missing},
    {"bad_mode", Code::bad_mode},
    {"m_searching", Code::m_searching},
    {"m_spotify_read", Code::m_spotify_read},
    {"m_downloading", Code::m_downloading},
    {"m_retry", Code::m_retry},
    {"m_tagging", Code::m_tagging},
    {"w_cover_download", Code::w_cover_download},
    {"w_cover_embed", Code::w_cover_embed},
    {"w_tags", Code::w_tags},
    {"w_skipped", Code::w_skipped},
    {"w_unchecked", Code::w_unchecked},
    {"w_lyrics", Code::w_lyrics},
};

// The rows are in the enum's order: a code left without its row moves the rows after it, which
// fails here (a new code takes the same place in both).
constexpr bool rows_in_enum_order()
{
    for (std::size_t i = 0; i < std::size(kCodeTexts); ++i) {
        if (kCodeTexts[i].value != static_cast<Code>(i)) return false;
    }
    return true;
}
static_assert(rows_in_enum_order());

// "@code". Appended, not concatenated: g++ 12 warns (-Wstringop-overflow) of a bound it makes up
// when "@" + std::string is inlined into a release build.
[[nodiscard]] inline std::string code_text(Code code)
{
    std::string text = "@";
    text += to_text(kCodeTexts, code);
    return text;
}

// "@code|detail"; the detail may itself be a code's text.
[[nodiscard]] inline std::string code_text(Code code, std::string_view detail)
{
    std::string text = code_text(code);
    text += '|';
    text += detail;
    return text;
}

// Whether `text` is a message code's text (it starts with "@"), so it already says in the user's
// words what went wrong.
[[nodiscard]] inline bool is_code_text(std::string_view text)
{
    return text.starts_with('@');
}

// Whether `text` is `code`'s text, with or without a detail.
[[nodiscard]] inline bool has_code(std::string_view text, Code code)
{
    const auto bare = code_text(code);
    return text == bare || text.starts_with(bare + "|");
}

}  // namespace tunelift
