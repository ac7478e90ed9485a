#include "tools/installer.hpp"
#include "support/archives.hpp"
#include "support/http_server.hpp"
#include "support/job_harness.hpp"
#include "support/tmpfs.hpp"
#include "tools/archive_extraction.hpp"
#include "tools/checksums.hpp"
#include "tools/tool_status.hpp"
#include "tools/update_check.hpp"

#include <openssl/sha.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
using test::HttpReply;
using test::SeenRequest;

// Gives 64 lower-case hex digits, two per byte with the high half first: a byte 0xAF gives index
// 10, then 15, so "af". Lower case is also the form that expected_digest returns in the cases
// below.
std::string sha256_hex(const std::string& data)
{
    unsigned char d[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), d);
    std::string hex;
    for (unsigned char c : d) {
        static constexpr char kHex[] = "0123456789abcdef";
        hex += kHex[c >> 4];
        hex += kHex[c & 0xF];
    }
    return hex;
}

// The names in a folder, hidden ones included.
std::set<std::string> names_in(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST(ExpectedDigest, Cases)
{
    const std::string h(64, 'a'), H(64, 'A');
    const std::tuple<std::string, std::string, std::optional<std::string>> cases[] = {
        {h + "  *yt-dlp_linux\n" + std::string(64, 'b') + "  yt-dlp", "yt-dlp_linux", h},
        {std::string(64, 'b') + "  yt-dlp\r\n" + H + "  yt-dlp_linux\r\n", "yt-dlp_linux", h},
        {H + "\n", "deno.zip", h},                                            // a one-line file: its hash
        {h + "  other\n" + h + "  another\n", "yt-dlp_linux", std::nullopt},  // no entry
        {std::string(63, 'a') + "  yt-dlp_linux", "yt-dlp_linux", std::nullopt},
        {"", "x", std::nullopt},
        // Other common forms: a byte-order mark, "./NAME", BSD's "SHA256 (NAME) = HASH".
        {"\xEF\xBB\xBF" + h + "  other\n" + H + "  yt-dlp_linux\n", "yt-dlp_linux", h},
        {std::string(64, 'b') + "  ./other\n" + h + " *./yt-dlp_linux\n", "yt-dlp_linux", h},
        {"SHA256 (other) = " + std::string(64, 'b') + "\nSHA256 (yt-dlp_linux) = " + H + "\n", "yt-dlp_linux", h},
        {"SHA256 (./deno.zip) = " + h, "deno.zip", h},
        {"MD5 (yt-dlp_linux) = " + h + "\n" + std::string(64, 'b') + "  x\n", "yt-dlp_linux", std::nullopt},
    };
    for (const auto& [text, name, digest] : cases) EXPECT_EQ(expected_digest(text, name), digest) << text;
}

// A release host on 127.0.0.1 answering from a table of paths.
class InstallerTest : public test::JobHarness {
protected:
    // The base set-up has to run first, since it prepares the folders used here. The origins can
    // be set only once the server exists, because its address comes from the running server.
    void SetUp() override
    {
        JobHarness::SetUp();
        fs::remove(folders.tools / "yt-dlp");  // the harness's fake; the installer puts its own there
        // The table is read at request time, so a test can change a reply between two calls. A
        // path that was not served answers 404, which several tests rely on as their failure.
        server = std::make_unique<test::LoopbackHttpServer>([this](const SeenRequest& r) {
            std::lock_guard lock(mutex);
            auto it = files.find(r.target);
            return it == files.end() ? HttpReply{.status = 404} : it->second;
        });
        set_env("TUNELIFT_RELEASES_ORIGIN", server->origin());
        set_env("TUNELIFT_API_ORIGIN", server->origin());
    }
    // The server goes first because its handler reads `files` and `mutex` through `this`; the
    // harness is taken down only when no request can still arrive.
    void TearDown() override
    {
        server.reset();
        JobHarness::TearDown();
    }
    // A second reply for the same path replaces the first. The lock is the one the request handler
    // takes, so a table change never overlaps a lookup.
    void serve(const std::string& path, HttpReply reply)
    {
        std::lock_guard lock(mutex);
        files[path] = std::move(reply);
    }
    // Matches on the serialized text, so it depends on the events being written as compact JSON
    // with no space after the colon. The order of events is kept, which lets a caller look at the
    // last one.
    std::vector<std::string> progress_of(const std::string& tool) const
    {
        std::vector<std::string> out;
        for (const auto& [name, text] : events.all()) {
            if (name == "tool-progress" && text.find("\"tool\":\"" + tool + "\"") != std::string::npos) out.push_back(text);
        }
        return out;
    }

    static constexpr const char* kYtdlpPath = "/yt-dlp/yt-dlp/releases/latest/download/yt-dlp_linux";
    static constexpr const char* kYtdlpSums = "/yt-dlp/yt-dlp/releases/latest/download/SHA2-256SUMS";
    static constexpr const char* kDenoPath = "/denoland/deno/releases/latest/download/deno-x86_64-unknown-linux-gnu.zip";
    // Here "download" comes before "latest", while the yt-dlp and deno addresses have
    // "latest/download". The two forms are different paths to the server, and the fallback test
    // for ffmpeg depends on that difference.
    static constexpr const char* kFfmpegPath =
        "/yt-dlp/FFmpeg-Builds/releases/download/latest/ffmpeg-master-latest-linux64-gpl.tar.xz";
    static constexpr const char* kFfmpegSums = "/yt-dlp/FFmpeg-Builds/releases/download/latest/checksums.sha256";

    // Serves `entries` as the release archive of "deno" (a ZIP) or "ffmpeg" (a tar.xz), with its sum.
    void serve_archive(const std::string& tool, const test::ArchiveEntries& entries)
    {
        const auto archive = root / "release-archive";
        if (tool == "deno") {
            test::write_zip(archive, entries);
        } else {
            test::write_tar_xz(archive, entries);
        }
        const auto bytes = test::read_file(archive);
        fs::remove(archive);
        if (tool == "deno") {
            serve(kDenoPath, {.body = bytes});
            serve(std::string(kDenoPath) + ".sha256sum", {.body = sha256_hex(bytes) + "\n"});
        } else {
            serve(kFfmpegPath, {.body = bytes});
            serve(kFfmpegSums, {.body = sha256_hex(bytes) + "  ffmpeg-master-latest-linux64-gpl.tar.xz\n"});
        }
    }
    const std::string ytdlp_program = "#!/bin/sh\necho 2099.12.31\n" + std::string(300, '#') + "\n";

    std::mutex mutex;
    std::map<std::string, HttpReply> files;
    // Declared after `mutex` and `files`, so it is destroyed before them even if TearDown did not
    // reset it.
    std::unique_ptr<test::LoopbackHttpServer> server;
};

TEST_F(InstallerTest, YtdlpIsDownloadedVerifiedAndFoundWithProgressPerPercent)
{
    serve(kYtdlpPath, {.body = ytdlp_program});
    // The first entry is a wrong hash for the similar name "yt-dlp". The install succeeds only if
    // the entry is chosen by the full name, with the "*" of binary mode not counted as part of it.
    serve(kYtdlpSums, {.body = std::string(64, 'f') + "  yt-dlp\n" + sha256_hex(ytdlp_program) + "  *yt-dlp_linux\n"});
    EXPECT_EQ(*call("install_ytdlp", "{}"), "null");
    const auto progress = progress_of("ytdlp");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), R"({"tool":"ytdlp","percent":100})");
    // The version is the script's own output, so this also shows that the installed file can be
    // executed. The other two are null because nothing installed them.
    EXPECT_EQ(*call("check_tools", "{}"), R"({"ytdlp":"2099.12.31","ffmpeg":null,"deno":null})");
    EXPECT_FALSE(fs::exists(folders.tools / "yt-dlp.download"));
}

// A percentage needs a total. Without a length the download must still be verified and installed,
// just with no progress events.
TEST_F(InstallerTest, ADownloadWithoutLengthSendsNoProgress)
{
    serve(kYtdlpPath, {.body = ytdlp_program, .no_length = true});
    serve(kYtdlpSums, {.body = sha256_hex(ytdlp_program) + "  yt-dlp_linux\n"});
    EXPECT_EQ(*call("install_ytdlp", "{}"), "null");
    EXPECT_TRUE(progress_of("ytdlp").empty());
}

TEST_F(InstallerTest, FfmpegFromTheSecondAddressOutOfASubFolderInCapitals)
{
    const auto archive = root / "ffmpeg.tar.xz";
    test::write_tar_xz(archive, {{"ffmpeg-master/bin/FFMPEG", "#!/bin/sh\necho 'ffmpeg version 7.1-test'\n"},
                                 {"ffmpeg-master/bin/ffprobe", "#!/bin/sh\necho probe\n"},
                                 {"ffmpeg-master/doc/readme.txt", "docs"}});
    const auto bytes = test::read_file(archive);
    serve("/yt-dlp/FFmpeg-Builds/releases/latest/download/ffmpeg-master-latest-linux64-gpl.tar.xz", {.body = bytes});
    serve("/yt-dlp/FFmpeg-Builds/releases/download/latest/checksums.sha256",
          {.body = sha256_hex(bytes) + "  ffmpeg-master-latest-linux64-gpl.tar.xz\n"});
    const auto installed = call("install_ffmpeg", "{}");
    ASSERT_TRUE(installed) << installed.error().text;
    EXPECT_EQ(*installed, "null");
    EXPECT_TRUE(fs::exists(folders.tools / "ffmpeg"));
    EXPECT_TRUE(fs::exists(folders.tools / "ffprobe"));
    EXPECT_EQ(names_in(folders.tools), (std::set<std::string>{"ffmpeg", "ffprobe"}));
    EXPECT_EQ(*call("check_tools", "{}"), R"({"ytdlp":null,"ffmpeg":"7.1-test","deno":null})");
}

TEST_F(InstallerTest, DenoWithAOneLineSumsFileAndItsWantedNameReplacesTheOldOne)
{
    write_fake_tool(folders.tools, "deno", "echo 'deno 1.0.0'");
    const auto archive = root / "deno.zip";
    test::write_zip(archive, {{"DENO", "#!/bin/sh\necho 'deno 2.5.0 (stable)'\n"}});
    const auto bytes = test::read_file(archive);
    serve(kDenoPath, {.body = bytes});
    serve(std::string(kDenoPath) + ".sha256sum", {.body = sha256_hex(bytes) + "\n"});
    EXPECT_EQ(*call("install_deno", "{}"), "null");
    EXPECT_EQ(*call("check_tools", "{}"), R"({"ytdlp":null,"ffmpeg":null,"deno":"2.5.0"})");
    EXPECT_EQ(names_in(folders.tools), std::set<std::string>{"deno"});
}

TEST_F(InstallerTest, UnverifiableOrWrongDownloadsAreRefusedAndDeleted)
{
    write_fake_tool(folders.tools, "yt-dlp", "echo old");
    serve(kYtdlpPath, {.body = ytdlp_program});
    const std::pair<HttpReply, const char*> cases[] = {
        {HttpReply{.body = std::string(64, 'a') + "  other-file\n" + std::string(64, 'b') + "  more\n"}, "@sha_unavailable"},
        {HttpReply{.status = 404}, "@sha_unavailable"},
        {HttpReply{.body = std::string(64, 'a') + "  yt-dlp_linux\n"}, "@sha_mismatch"},
    };
    for (const auto& [sums, failure] : cases) {
        serve(kYtdlpSums, sums);
        EXPECT_EQ(call("install_ytdlp", "{}").error().text, failure);
        EXPECT_FALSE(fs::exists(folders.tools / "yt-dlp.download"));
        EXPECT_EQ(test::read_file(folders.tools / "yt-dlp"), "#!/bin/sh\necho old\n");
    }
}

TEST_F(InstallerTest, ACorruptArchiveReplacesNothing)
{
    write_fake_tool(folders.tools, "deno", "echo 'deno 1.0.0'");
    const auto archive = root / "deno.zip";
    test::write_zip(archive, {{"deno", std::string(20000, 'x') + "tail"}});
    auto bytes = test::read_file(archive);
    bytes[bytes.size() / 3] ^= 0x55;  // inside the compressed data
    serve(kDenoPath, {.body = bytes});
    serve(std::string(kDenoPath) + ".sha256sum", {.body = sha256_hex(bytes) + "  deno-x86_64-unknown-linux-gnu.zip\n"});
    const auto r = call("install_deno", "{}");
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().text.empty());
    EXPECT_EQ(test::read_file(folders.tools / "deno"), "#!/bin/sh\necho 'deno 1.0.0'\n");
    EXPECT_EQ(names_in(folders.tools), std::set<std::string>{"deno"});
}

// Archives that hold no single usable program, or one too big: the old programs stay exactly as
// they were and nothing else is left in the tools folder.
TEST_F(InstallerTest, ABadArchiveFailsAndChangesNothing)
{
    using test::EntryKind;
    const std::string deno = "#!/bin/sh\necho 'deno 9.9.9'\n", ffmpeg = "#!/bin/sh\necho 'ffmpeg version 9.9'\n";
    struct Case {
        const char* what;
        std::string tool;  // "deno": a ZIP; "ffmpeg": a tar.xz wanting ffmpeg and ffprobe
        test::ArchiveEntries entries;
        std::string failure;
    };
    const Case cases[] = {
        {.what = "a symbolic link named like the program",
         .tool = "deno",
         .entries = {{.path = "real", .content = deno}, {.path = "deno", .kind = EntryKind::symlink, .target = "real"}},
         .failure = "@archive_unusable|deno"},
        {.what = "a hard link named like the program",
         .tool = "ffmpeg",
         .entries = {{.path = "bin/real", .content = ffmpeg},
                     {.path = "bin/ffmpeg", .kind = EntryKind::hardlink, .target = "bin/real"},
                     {.path = "bin/ffprobe", .content = ffmpeg}},
         .failure = "@archive_unusable|ffmpeg"},
        {.what = "a folder named like the program",
         .tool = "deno",
         .entries = {{.path = "deno/", .kind = EntryKind::directory}, {.path = "deno/readme.txt", .content = "x"}},
         .failure = "@archive_unusable|deno"},
        {.what = "two members of one name",
         .tool = "deno",
         .entries = {{.path = "a/deno", .content = deno}, {.path = "b/DENO", .content = deno + "#"}},
         .failure = "@archive_unusable|deno"},
        {.what = "an empty program", .tool = "deno", .entries = {{.path = "deno"}}, .failure = "@archive_unusable|deno"},
        {.what = "one of two programs missing",
         .tool = "ffmpeg",
         .entries = {{.path = "bin/ffmpeg", .content = ffmpeg}},
         .failure = "@archive_unusable|ffprobe"},
        {.what = "a program bigger than the limit",
         .tool = "deno",
         .entries = {{.path = "deno", .content = deno, .zeros = kMaxProgramBytes}},
         .failure = "@archive_too_large|deno"},
    };
    const std::map<std::string, std::string> old = {
        {"deno", "echo 'deno 1.0.0'"}, {"ffmpeg", "echo 'ffmpeg version 1.0'"}, {"ffprobe", "echo probe"}};
    for (const auto& [name, body] : old) write_fake_tool(folders.tools, name, body);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        serve_archive(c.tool, c.entries);
        EXPECT_EQ(call("install_" + c.tool, "{}").error().text, c.failure);
        for (const auto& [name, body] : old)
            EXPECT_TRUE(test::read_file(folders.tools / name) == "#!/bin/sh\n" + body + "\n") << name;
        EXPECT_EQ(names_in(folders.tools), (std::set<std::string>{"deno", "ffmpeg", "ffprobe"}));
    }
}

// A tools folder that may be a file system of its own: the mount namespace is had before the
// fixture's runtime and server start their threads.
class InstallerOnItsOwnDiskTest : public InstallerTest {
protected:
    void SetUp() override
    {
        own_namespace = test::own_mount_namespace();
        InstallerTest::SetUp();
    }
    bool own_namespace = false;
};

// A new program that does not answer its version question where it would be installed is not
// installed: a release asset that is no working program, and a tools folder on a file system
// mounted noexec (where the mode bits say it could run). The old program, or the one on PATH,
// stays the one that is used.
TEST_F(InstallerOnItsOwnDiskTest, ANewProgramThatDoesNotRunIsNotInstalled)
{
    if (!own_namespace) GTEST_SKIP() << "no mount namespace of our own (the tests run as root)";
    write_fake_tool(bin_on_path, "yt-dlp", "echo 2020.01.01");
    const std::string broken = "#!/bin/sh\nexit 3\n" + std::string(300, '#') + "\n";
    const std::string ffmpeg = "#!/bin/sh\necho 'ffmpeg version 9.9'\n";
    struct Case {
        const char* what;
        bool noexec;
        std::string tool;                        // "ytdlp", or "ffmpeg" from an archive
        std::string asset;                       // yt-dlp's release asset
        test::ArchiveEntries entries;            // ffmpeg's release archive
        std::map<std::string, std::string> old;  // the tools folder's programs before
        std::string failure;
        std::string status;  // check_tools afterwards
    };
    const Case cases[] = {
        {.what = "a yt-dlp that fails its version question",
         .noexec = false,
         .tool = "ytdlp",
         .asset = broken,
         .old = {{"yt-dlp", "echo 2025.01.01"}},
         .failure = "@tool_unrunnable|yt-dlp",
         .status = R"({"ytdlp":"2025.01.01","ffmpeg":null,"deno":null})"},
        {.what = "a working yt-dlp in a noexec tools folder",
         .noexec = true,
         .tool = "ytdlp",
         .asset = ytdlp_program,
         .failure = "@tool_unrunnable|yt-dlp",
         .status = R"({"ytdlp":"2020.01.01","ffmpeg":null,"deno":null})"},
        {.what = "an archive whose ffprobe fails its version question",
         .noexec = false,
         .tool = "ffmpeg",
         .entries = {{.path = "bin/ffmpeg", .content = ffmpeg}, {.path = "bin/ffprobe", .content = broken}},
         .old = {{"ffmpeg", "echo 'ffmpeg version 1.0'"}, {"ffprobe", "echo probe"}},
         .failure = "@tool_unrunnable|ffprobe",
         .status = R"({"ytdlp":"2020.01.01","ffmpeg":"1.0","deno":null})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<test::Tmpfs> mounted;
        if (c.noexec) {
            mounted = test::Tmpfs::mount(folders.tools, {.noexec = true});
            ASSERT_TRUE(mounted) << "cannot mount a tmpfs";
        }
        for (const auto& [name, body] : c.old) write_fake_tool(folders.tools, name, body);
        if (c.tool == "ytdlp") {
            serve(kYtdlpPath, {.body = c.asset});
            serve(kYtdlpSums, {.body = sha256_hex(c.asset) + "  yt-dlp_linux\n"});
        } else {
            serve_archive(c.tool, c.entries);
        }
        EXPECT_EQ(call("install_" + c.tool, "{}").error().text, c.failure);
        std::set<std::string> left;
        for (const auto& [name, body] : c.old) {
            left.insert(name);
            EXPECT_EQ(test::read_file(folders.tools / name), "#!/bin/sh\n" + body + "\n") << name;
        }
        EXPECT_EQ(names_in(folders.tools), left);
        EXPECT_EQ(*call("check_tools", "{}"), c.status);
        for (const auto& [name, body] : c.old) fs::remove(folders.tools / name);
    }
}

TEST_F(InstallerTest, APartialDownloadIsRemoved)
{
    write_fake_tool(folders.tools, "yt-dlp", "echo old");
    serve(kYtdlpPath, {.body = ytdlp_program, .content_length = ytdlp_program.size() + 1000});
    serve(kYtdlpSums, {.body = sha256_hex(ytdlp_program) + "  yt-dlp_linux\n"});
    EXPECT_FALSE(call("install_ytdlp", "{}"));
    EXPECT_EQ(names_in(folders.tools), std::set<std::string>{"yt-dlp"});
    EXPECT_EQ(test::read_file(folders.tools / "yt-dlp"), "#!/bin/sh\necho old\n");
}

TEST_F(InstallerTest, FailuresNameTheToolAndASecondInstallOfOneToolIsRefused)
{
    // Nothing is served yet, so each download ends in a 404. Ffmpeg and deno put their own code in
    // front of the cause; yt-dlp passes the cause on alone.
    EXPECT_EQ(call("install_ffmpeg", "{}").error().text, "@ffmpeg_download|@page_not_found|HTTP 404 Not Found");
    EXPECT_EQ(call("install_deno", "{}").error().text, "@deno_download|@page_not_found|HTTP 404 Not Found");
    EXPECT_EQ(call("install_ytdlp", "{}").error().text, "@page_not_found|HTTP 404 Not Found");

    // The one-second delay keeps the first install running while the second is tried. The 200 ms
    // pause below lets the first one start, which leaves about 800 ms in which the second must be
    // refused.
    serve(kYtdlpPath, {.body = ytdlp_program, .delay_ms = 1000});
    serve(kYtdlpSums, {.body = sha256_hex(ytdlp_program) + "  yt-dlp_linux\n"});
    std::promise<Result<std::string>> first;
    app->call("install_ytdlp", "{}", [&](Result<std::string> r) { first.set_value(std::move(r)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(call("install_ytdlp", "{}").error().text, "@install_busy|yt-dlp");
    // Waiting here also keeps `first` alive until the callback, which holds it by reference, has
    // run. The refused second call must not have disturbed the first.
    EXPECT_EQ(*first.get_future().get(), "null");
}

// A program whose end is a hole (a sparse file, as GNU tar --sparse stores it) is installed whole,
// not cut where its last data ends.
TEST_F(InstallerTest, AProgramEndingInAHoleIsInstalledWhole)
{
    const auto source = root / "sparse";
    fs::create_directories(source);
    for (const char* name : {"ffmpeg", "ffprobe"}) {
        std::ofstream(source / name) << "#!/bin/sh\n";
        fs::resize_file(source / name, 1 << 20);
    }
    const auto archive = root / "sparse.tar";
    const auto tar = "/usr/bin/tar --sparse -cf '" + archive.string() + "' -C '" + source.string() + "' ffmpeg ffprobe";
    ASSERT_EQ(std::system(tar.c_str()), 0);
    const auto dest = root / "dest";
    fs::create_directories(dest);
    ASSERT_TRUE(extract_members(archive, dest, {"ffmpeg", "ffprobe"}));
    for (const char* name : {"ffmpeg", "ffprobe"}) {
        EXPECT_EQ(fs::file_size(dest / name), 1u << 20) << name;
        EXPECT_TRUE(test::read_file(dest / name).starts_with("#!/bin/sh\n")) << name;
    }
}

// Ctrl+C while the download's sum is computed, or while the archive's other members are read past
// (which means decompressing them): the work stops at once, as cancelled.
TEST_F(InstallerTest, ARaisedStopEndsHashingAndExtractionAsCancelled)
{
    // The flag is up before either call begins, so both must notice it during their own work
    // instead of finishing first.
    const std::atomic<bool> stop{true};
    const auto file = root / "download";
    std::ofstream(file) << std::string(1 << 20, 'x');
    EXPECT_EQ(sha256_file(file, &stop).error().text, "cancelled");

    const auto archive = root / "others.tar.xz";
    // Neither member is the wanted ffmpeg, so extraction only has to read past them. The result
    // must be the cancellation, not a complaint that the program is missing.
    test::write_tar_xz(archive, {{.path = "README", .content = "r"}, {.path = "big", .zeros = 1 << 20}});
    const auto dest = root / "dest";
    fs::create_directories(dest);
    EXPECT_EQ(extract_members(archive, dest, {"ffmpeg"}, &stop).error().text, "cancelled");
    EXPECT_EQ(names_in(dest), std::set<std::string>{});
}

TEST_F(InstallerTest, UpdateCheck)
{
    // Relies on SetUp having removed the harness's fake yt-dlp: with no program to run, the
    // current version can't be read and the check fails before any comparison.
    EXPECT_EQ(call("check_ytdlp_update", "{}").error().text, "@ytdlp_run|yt-dlp");
    write_fake_tool(folders.tools, "yt-dlp", "echo 2025.06.30");
    // The spaces around the tag must be gone from the reported version. Later replies for this
    // path replace this one, so the same installed program meets a server error and then a body
    // that isn't JSON.
    serve("/repos/yt-dlp/yt-dlp/releases/latest", {.body = R"({"tag_name":" 2025.10.22 ","name":"x"})"});
    EXPECT_EQ(*call("check_ytdlp_update", "{}"), R"({"current":"2025.06.30","latest":"2025.10.22","outdated":true})");
    serve("/repos/yt-dlp/yt-dlp/releases/latest", {.status = 503});
    EXPECT_EQ(call("check_ytdlp_update", "{}").error().text, "@update_check|@server_error|HTTP 503 Service Unavailable");
    serve("/repos/yt-dlp/yt-dlp/releases/latest", {.body = "<html>"});
    EXPECT_TRUE(call("check_ytdlp_update", "{}").error().text.starts_with("@update_check|"));
}

TEST(IsOutdated, Cases)
{
    EXPECT_TRUE(is_outdated("2025.06.30", "2025.10.22"));
    EXPECT_FALSE(is_outdated("2025.10.22", "2025.10.22"));
    EXPECT_FALSE(is_outdated("2025.10.22.123456", "2025.10.22"));  // a nightly sorts after
    EXPECT_TRUE(is_outdated("2025.10", "2025.10.22"));             // a proper prefix sorts before
    EXPECT_FALSE(is_outdated("2025.06.30", ""));
}

}  // namespace
}  // namespace tunelift
