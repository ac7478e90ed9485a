#include "download/id3_tags.hpp"

#include "download/id3v1.hpp"

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <memory>

namespace tunelift {
namespace fs = std::filesystem;

namespace {

namespace tl = TagLib;
namespace v2 = TagLib::ID3v2;

constexpr std::size_t kId3v1Width = 30;
// A front cover larger than this is not read into memory.
constexpr std::uintmax_t kMaxCoverBytes = 8 * 1024 * 1024;
constexpr const char* kLanguage = "eng";

tl::String utf8(const std::string& text)
{
    return tl::String(text, tl::String::UTF8);
}

// How a frame's texts are stored: 2.4 in UTF-8; 2.3 in Latin-1 where every text fits, else UTF-16
// (2.3 knows no UTF-8).
class Encoder {
public:
    explicit Encoder(Id3Version version) : version_(version) {}

    tl::String::Type of(const tl::StringList& texts) const
    {
        if (version_ == Id3Version::v24) return tl::String::UTF8;
        const bool latin1 = std::all_of(texts.begin(), texts.end(), [](const tl::String& s) { return s.isLatin1(); });
        return latin1 ? tl::String::Latin1 : tl::String::UTF16;
    }
    tl::String::Type of(const tl::String& text) const { return of(tl::StringList(text)); }

private:
    Id3Version version_;
};

void add_text(v2::Tag& tag, const Encoder& enc, const char* id, const std::string& text)
{
    if (text.empty()) return;
    const tl::String value = utf8(text);
    auto frame = std::make_unique<v2::TextIdentificationFrame>(tl::ByteVector(id), enc.of(value));
    frame->setText(value);
    tag.addFrame(frame.release());
}

void add_user_text(v2::Tag& tag, const Encoder& enc, const char* description, const tl::StringList& values)
{
    if (values.isEmpty()) return;
    auto frame = std::make_unique<v2::UserTextIdentificationFrame>(enc.of(values));
    frame->setDescription(description);
    frame->setText(values);
    tag.addFrame(frame.release());
}

// "n/N", "n", or empty when n is unknown.
std::string position(std::uint32_t n, std::uint32_t count)
{
    if (n == 0) return {};
    return count > 0 ? std::to_string(n) + "/" + std::to_string(count) : std::to_string(n);
}

// With a point whatever the locale (the window's GTK sets the user's).
std::string fixed(double value, int decimals)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

Result<tl::ByteVector> read_cover(const fs::path& path)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return fail(ec.message());
    if (size > kMaxCoverBytes) return fail("cover too large");
    std::ifstream in(path, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (!in) return fail("cover unreadable");
    return tl::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

void add_lyrics(v2::Tag& tag, const Encoder& enc, const Lyrics& lyrics)
{
    if (!lyrics.text.empty()) {
        const tl::String text = utf8(lyrics.text);
        auto uslt = std::make_unique<v2::UnsynchronizedLyricsFrame>(enc.of(text));
        uslt->setLanguage(kLanguage);
        uslt->setText(text);
        tag.addFrame(uslt.release());
    }
    if (lyrics.synced.empty()) return;
    v2::SynchronizedLyricsFrame::SynchedTextList lines;
    tl::StringList texts;
    for (const auto& line : lyrics.synced) {
        lines.append(v2::SynchronizedLyricsFrame::SynchedText(line.ms, utf8(line.text)));
        texts.append(utf8(line.text));
    }
    auto sylt = std::make_unique<v2::SynchronizedLyricsFrame>(enc.of(texts));
    sylt->setLanguage(kLanguage);
    sylt->setTimestampFormat(v2::SynchronizedLyricsFrame::AbsoluteMilliseconds);
    sylt->setType(v2::SynchronizedLyricsFrame::Lyrics);
    sylt->setSynchedText(lines);
    tag.addFrame(sylt.release());
}

// A text of id3v1_text: Latin-1 bytes, one a character, as TagLib writes them back.
tl::String latin1(const std::string& text)
{
    return tl::String(text, tl::String::Latin1);
}

void fill_id3v1(tl::ID3v1::Tag& tag, const Id3Tags& tags)
{
    tag.setTitle(latin1(id3v1_text(tags.title, kId3v1Width)));
    tag.setArtist(latin1(id3v1_text(tags.artist, kId3v1Width)));
    tag.setAlbum(latin1(id3v1_text(tags.album, kId3v1Width)));
    const std::string_view year = std::string_view(tags.year).substr(0, 4);
    if (year.size() == 4 && std::ranges::all_of(year, [](char c) { return c >= '0' && c <= '9'; }))
        tag.setYear(static_cast<unsigned int>(std::stoul(std::string(year))));
    tag.setGenreNumber(255);  // none
}

// TagLib 1.12's form of save, the one 2.0 keeps.
bool save(tl::MPEG::File& file, Id3Version version)
{
    return file.save(tl::MPEG::File::ID3v1 | tl::MPEG::File::ID3v2, tl::File::StripOthers,
                     version == Id3Version::v24 ? v2::v4 : v2::v3, tl::File::DoNotDuplicate);
}

}  // namespace

Result<void> write_id3_tags(const fs::path& mp3, const Id3Tags& tags)
{
    std::optional<tl::ByteVector> cover;
    if (tags.cover) {
        auto bytes = read_cover(*tags.cover);
        if (!bytes) return bytes.error();
        cover = std::move(*bytes);
    }
    // Everything the file had goes first, in a file of its own: a tag written over an old one keeps
    // the old one's size, and so its few bytes of padding, where a new one gets TagLib's 1 KiB.
    {
        tl::MPEG::File file(mp3.c_str(), false);
        if (!file.isValid()) return fail("not an MP3 TagLib can read");
        if (!file.strip(tl::MPEG::File::AllTags)) return fail("the old tags could not be removed");
    }
    tl::MPEG::File file(mp3.c_str(), false);
    if (!file.isValid()) return fail("not an MP3 TagLib can read");

    v2::Tag& tag = *file.ID3v2Tag(true);
    const Encoder enc(tags.version);
    add_text(tag, enc, "TIT2", tags.title);
    add_text(tag, enc, "TPE1", tags.artist);
    tl::StringList artists;
    for (const auto& a : tags.artists) {
        if (!a.empty()) artists.append(utf8(a));
    }
    add_user_text(tag, enc, "ARTISTS", artists);
    add_text(tag, enc, "TALB", tags.album);
    add_text(tag, enc, "TPE2", tags.album_artist);
    add_text(tag, enc, "TRCK", position(tags.track, tags.track_count));
    add_text(tag, enc, "TPOS", position(tags.disc, tags.disc_count));
    // TagLib writes a 2.3 tag's TDRC as TYER.
    add_text(tag, enc, "TDRC", tags.year);
    if (cover) {
        auto apic = std::make_unique<v2::AttachedPictureFrame>();
        apic->setTextEncoding(tl::String::Latin1);
        apic->setMimeType("image/jpeg");
        apic->setType(v2::AttachedPictureFrame::FrontCover);
        apic->setDescription(tl::String());
        apic->setPicture(*cover);
        tag.addFrame(apic.release());
    }
    if (!tags.source_url.empty()) {
        const tl::String url = utf8(tags.source_url);
        auto comm = std::make_unique<v2::CommentsFrame>(enc.of(url));
        comm->setLanguage(kLanguage);
        comm->setDescription(tl::String());
        comm->setText(url);
        tag.addFrame(comm.release());
    }
    if (tags.lyrics) add_lyrics(tag, enc, *tags.lyrics);
    if (tags.loudness) {
        add_user_text(tag, enc, "REPLAYGAIN_TRACK_GAIN", tl::StringList(utf8(fixed(tags.loudness->gain_db, 2) + " dB")));
        add_user_text(tag, enc, "REPLAYGAIN_TRACK_PEAK", tl::StringList(utf8(fixed(tags.loudness->peak, 6))));
    }

    fill_id3v1(*file.ID3v1Tag(true), tags);
    if (!save(file, tags.version)) return fail("the tags could not be written");
    return {};
}

}  // namespace tunelift
