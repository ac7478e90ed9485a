#include "download/placement.hpp"
#include "platform/partial_file.hpp"
#include "support/sandbox.hpp"
#include "support/tmpfs.hpp"

#include <fstream>
#include <set>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tunelift {
namespace {
namespace fs = std::filesystem;

class PlacementTest : public test::Sandbox {
protected:
    fs::path produce(const std::string& name, const std::string& content = "new")
    {
        fs::create_directories(root / "job");
        std::ofstream(root / "job" / name) << content;
        return root / "job" / name;
    }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path out()
    {
        fs::create_directories(root / "out");
        return root / "out";
    }
    // A folder on another file system than the sandbox's (tmpfs in /dev/shm), removed afterwards;
    // empty when there is none here.
    fs::path elsewhere()
    {
        const fs::path shm = "/dev/shm";
        struct stat a {
        }, b{};
        if (::stat(shm.c_str(), &a) != 0 || ::stat(root.c_str(), &b) != 0 || a.st_dev == b.st_dev ||
            ::access(shm.c_str(), W_OK) != 0)
            return {};
        elsewhere_ = shm / ("tunelift-placement-" + root.filename().string());
        fs::create_directories(elsewhere_);
        return elsewhere_;
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!elsewhere_.empty()) fs::remove_all(elsewhere_, ec);
        Sandbox::TearDown();
    }

private:
    fs::path elsewhere_;
};

TEST_F(PlacementTest, RenamePolicyTakesTheFirstFreeNumber)
{
    std::ofstream(out() / "A - B.mp3") << "old";
    std::ofstream(out() / "A - B (1).mp3") << "old";
    // The plain name and "(1)" are both taken, so the numbering has to go on to "(2)".
    const auto placed = place_file({.produced = produce("A - B.mp3"), .output_dir = out(), .dup = DuplicatePolicy::rename});
    ASSERT_TRUE(placed) << placed.error().text;
    EXPECT_EQ(placed->file, out() / "A - B (2).mp3");
    EXPECT_EQ(read(placed->file), "new");
    EXPECT_FALSE(fs::exists(root / "job" / "A - B.mp3"));
}

// Jobs that finish together may ask for one name at the same moment: each must end under a name of
// its own, none replacing another. Across devices the file is copied before the name is claimed.
TEST_F(PlacementTest, ConcurrentPlacementsOfOneNameEachKeepTheirFile)
{
    constexpr int kJobs = 24;
    struct Where {
        const char* name;
        fs::path jobs;
    };
    std::vector<Where> places{{"same file system", root / "jobs"}};
    if (const auto other = elsewhere(); !other.empty()) places.push_back({"across file systems", other});

    for (std::size_t p = 0; p < places.size(); ++p) {
        const auto& where = places[p];
        const fs::path output = root / ("out-" + std::to_string(p));
        fs::create_directories(output);
        std::ofstream(output / "A - B.mp3") << "earlier";
        std::vector<fs::path> produced;
        for (int i = 0; i < kJobs; ++i) {
            fs::create_directories(where.jobs / std::to_string(i));
            produced.push_back(where.jobs / std::to_string(i) / "A - B.mp3");
            std::ofstream(produced.back()) << "job " << i;
        }
        std::vector<Result<Placed>> placed(kJobs, fail("not run"));
        std::vector<std::thread> threads;
        for (int i = 0; i < kJobs; ++i) {
            threads.emplace_back([&, i] {
                placed[i] = place_file({.produced = produced[i], .output_dir = output, .dup = DuplicatePolicy::rename});
            });
        }
        for (auto& t : threads) t.join();

        std::set<fs::path> names;
        std::set<std::string> contents;
        for (int i = 0; i < kJobs; ++i) {
            ASSERT_TRUE(placed[i]) << where.name << ": " << placed[i].error().text;
            names.insert(placed[i]->file);
            contents.insert(read(placed[i]->file));
        }
        EXPECT_EQ(names.size(), std::size_t{kJobs}) << where.name << ": two jobs reported one name";
        EXPECT_EQ(contents.size(), std::size_t{kJobs}) << where.name << ": a file was lost";
        EXPECT_EQ(read(output / "A - B.mp3"), "earlier") << where.name;
        // Only the earlier file and the 24 new ones: no partial copy left beside them.
        EXPECT_EQ(std::distance(fs::directory_iterator(output), fs::directory_iterator()), kJobs + 1) << where.name;
    }
}

// Across file systems the file is copied beside its target first: each policy keeps its meaning,
// the copy keeps the file's permissions, and nothing of the copy is left beside it.
TEST_F(PlacementTest, AcrossFileSystemsEachPolicyKeepsItsMeaning)
{
    const fs::path jobs = elsewhere();
    if (jobs.empty()) GTEST_SKIP() << "no second file system here";
    struct Case {
        const char* name;
        DuplicatePolicy dup;
        bool earlier;  // a file of the name is there already
        const char* file;
        bool skipped;
    };
    const Case cases[] = {
        {"rename, free", DuplicatePolicy::rename, false, "T.mp3", false},
        {"rename, taken", DuplicatePolicy::rename, true, "T (1).mp3", false},
        {"skip, free", DuplicatePolicy::skip, false, "T.mp3", false},
        {"skip, taken", DuplicatePolicy::skip, true, "T.mp3", true},
        {"overwrite, free", DuplicatePolicy::overwrite, false, "T.mp3", false},
        {"overwrite, taken", DuplicatePolicy::overwrite, true, "T.mp3", false},
    };
    for (const auto& c : cases) {
        fs::remove_all(root / "out");
        if (c.earlier) std::ofstream(out() / "T.mp3") << "old";
        std::ofstream(jobs / "T.mp3") << "new";
        fs::permissions(jobs / "T.mp3", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        const auto placed = place_file({.produced = jobs / "T.mp3", .output_dir = root / "out", .dup = c.dup});
        ASSERT_TRUE(placed) << c.name << ": " << placed.error().text;
        EXPECT_EQ(placed->file, root / "out" / c.file) << c.name;
        EXPECT_EQ(placed->skipped, c.skipped) << c.name;
        const bool kept_old = c.earlier && c.dup != DuplicatePolicy::overwrite;
        EXPECT_EQ(read(root / "out" / "T.mp3"), kept_old ? "old" : "new") << c.name;
        if (!c.skipped) {
            EXPECT_EQ(read(placed->file), "new") << c.name;
            EXPECT_EQ(fs::status(placed->file).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
                << c.name;
        }
        const auto entries = std::distance(fs::directory_iterator(root / "out"), fs::directory_iterator());
        EXPECT_EQ(entries, c.earlier && c.dup == DuplicatePolicy::rename ? 2 : 1) << c.name;
    }
}

// A placement killed while it copies across file systems leaves nothing in the save folder: the
// copy has no name there until it is complete.
TEST_F(PlacementTest, APlacementKilledMidCopyLeavesNothingBehind)
{
    const fs::path jobs = elsewhere();
    if (jobs.empty()) GTEST_SKIP() << "no second file system here";
    {
        std::ofstream big(jobs / "Big.mp3", std::ios::binary);
        const std::string mib(1 << 20, 'x');
        for (int i = 0; i < 256; ++i) big << mib;
    }
    const fs::path target_folder = out();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)place_file({.produced = jobs / "Big.mp3", .output_dir = target_folder});
        ::_exit(0);
    }
    // Once the child holds a file open in the save folder, it is copying: it is killed there.
    bool caught = false;
    const fs::path fds = "/proc/" + std::to_string(child) + "/fd";
    while (!caught) {
        std::error_code ec;
        for (fs::directory_iterator it(fds, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code link_ec;
            if (fs::read_symlink(it->path(), link_ec).string().starts_with(target_folder.string() + "/")) caught = true;
        }
        if (caught || ec || ::waitpid(child, nullptr, WNOHANG) == child) break;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    if (!caught) GTEST_SKIP() << "the copy ended before it could be seen";
    EXPECT_TRUE(fs::is_empty(target_folder)) << fs::directory_iterator(target_folder)->path();
}

// A partial copy of ours that a process ended during (killed mid-copy by an older version, or on a
// file system without unnamed files) is removed by the next placement into that folder; one still
// written (locked, or changed a moment ago) and anything not named as ours stay.
TEST_F(PlacementTest, StalePartialCopiesOfOursAreSweptByTheNextPlacement)
{
    struct Case {
        const char* name;
        bool fresh = false;   // changed a moment ago
        bool locked = false;  // a writer holds it
        bool folder = false;
        bool swept;
    };
    const Case cases[] = {
        {.name = ".A - B.x1Y2z3.part", .swept = true},
        {.name = ".Other song (2).Zz9Yy8.part", .swept = true},
        {.name = ".Fresh.aaaaaa.part", .fresh = true, .swept = false},
        {.name = ".Held.bbbbbb.part", .locked = true, .swept = false},
        {.name = ".Dir.cccccc.part", .folder = true, .swept = false},
        {.name = ".A - B.part", .swept = false},
        {.name = "A - B.dddddd.part", .swept = false},
        {.name = ".A - B.eeee.part", .swept = false},
        {.name = "..A.ffffff.part", .swept = false},
        {.name = ".notes.gggggg.txt", .swept = false},
    };
    const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::vector<int> held;
    for (const auto& c : cases) {
        const fs::path p = out() / c.name;
        if (c.folder) fs::create_directory(p);
        else std::ofstream(p) << "partial";
        if (!c.fresh) fs::last_write_time(p, an_hour_ago);
        if (c.locked) {
            held.push_back(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_TRUE(lock_while_open(held.back()));
        }
    }
    const auto placed = place_file({.produced = produce("A - B.mp3"), .output_dir = out()});
    for (const int fd : held) ::close(fd);
    ASSERT_TRUE(placed) << placed.error().text;
    EXPECT_EQ(placed->file, out() / "A - B.mp3");
    for (const auto& c : cases) EXPECT_EQ(!fs::exists(out() / c.name), c.swept) << c.name;
}

TEST_F(PlacementTest, SkipLeavesTheOldFileAndOverwriteReplacesIt)
{
    std::ofstream(out() / "T.mp3") << "old";
    const auto skipped = place_file({.produced = produce("T.mp3"), .output_dir = out(), .dup = DuplicatePolicy::skip});
    EXPECT_TRUE(skipped->skipped);
    EXPECT_EQ(read(out() / "T.mp3"), "old");

    const auto replaced =
        place_file({.produced = produce("T.mp3", "newer"), .output_dir = out(), .dup = DuplicatePolicy::overwrite});
    EXPECT_FALSE(replaced->skipped);
    EXPECT_EQ(read(out() / "T.mp3"), "newer");
    EXPECT_EQ(std::distance(fs::directory_iterator(out()), fs::directory_iterator()), 1);
}

TEST_F(PlacementTest, AnOutputFolderRemovedDuringTheDownloadIsMadeAgain)
{
    const auto placed =
        place_file({.produced = produce("S.mp3"), .output_dir = root / "gone" / "out", .dup = DuplicatePolicy::rename});
    ASSERT_TRUE(placed) << placed.error().text;
    EXPECT_EQ(placed->file, root / "gone" / "out" / "S.mp3");
    EXPECT_EQ(read(placed->file), "new");
}

TEST_F(PlacementTest, ArtistFolderFromTheFirstNameAndNoneForAnUnusableOne)
{
    const auto placed = place_file({.produced = produce("S.mp3"), .output_dir = out(), .artist_folder = true, .artist = "A, B"});
    EXPECT_EQ(placed->file, out() / "A" / "S.mp3");
    const auto flat = place_file({.produced = produce("S.mp3"), .output_dir = out(), .artist_folder = true, .artist = "??, B"});
    EXPECT_EQ(flat->file, out() / "S.mp3");
}

// One folder per list: an album's under its artist, a playlist's by its name, each part cleaned and
// an empty one left out; the artist folder then gives way. Without list_folder the list changes nothing.
TEST_F(PlacementTest, AListsTrackGoesToItsListsFolder)
{
    struct Case {
        ListPlace list;
        bool list_folder;
        const char* folder;  // under the output folder
    };
    const Case cases[] = {
        {{.kind = ListKind::album, .name = "Blue: Live?", .artist = "The Band"}, true, "The Band/Blue Live"},
        {{.kind = ListKind::album, .name = "Blue", .artist = "??"}, true, "Blue"},
        {{.kind = ListKind::album, .name = "", .artist = "The Band"}, true, "The Band"},
        {{.kind = ListKind::playlist, .name = "Road / Trip", .artist = "ignored"}, true, "Road Trip"},
        {{.kind = ListKind::playlist, .name = "***"}, true, ""},
        {{.kind = ListKind::album, .name = "Blue", .artist = "The Band"}, false, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const auto placed = place_file({.produced = produce("S.mp3"),
                                        .output_dir = out(),
                                        .artist_folder = true,
                                        .artist = "A, B",
                                        .list = c.list,
                                        .list_folder = c.list_folder});
        ASSERT_TRUE(placed) << placed.error().text;
        EXPECT_EQ(placed->file, (out() / c.folder / "S.mp3").lexically_normal());
        fs::remove(placed->file);
    }
}

TEST_F(PlacementTest, ANameFromTheToolIsCleanedAsOursAre)
{
    // U+202E would show "\u202Egnp.exe.mp3" as "3pm.exe.png"; a leading dot would hide the file.
    const auto placed = place_file({.produced = produce("\u202Egnp.exe.mp3"), .output_dir = out(), .dup = DuplicatePolicy::rename});
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->file.filename().string(), "gnp.exe.mp3");
    const auto hidden = place_file({.produced = produce(".hidden.mp3"), .output_dir = out(), .dup = DuplicatePolicy::rename});
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->file.filename().string(), "hidden.mp3");
}

TEST_F(PlacementTest, FailuresKeepTheProducedFile)
{
    std::ofstream(out() / "A") << "a file where the artist folder would go";
    const auto produced = produce("S.mp3");
    const auto r = place_file({.produced = produced, .output_dir = out(), .artist_folder = true, .artist = "A"});
    ASSERT_FALSE(r);
    // Only the key before the bar is compared, since the rest depends on the cause.
    EXPECT_TRUE(r.error().text.starts_with("@mkdir_out|")) << r.error().text;
    EXPECT_TRUE(fs::exists(produced));

    const auto gone = place_file({.produced = root / "job" / "missing.mp3", .output_dir = out()});
    EXPECT_EQ(gone.error().text, "@save_file|No such file or directory");
}

// A save folder on another disk, which is full: the file is copied there, and the failure says the
// disk is full and names the folder, under every duplicate policy. Nothing half-copied is left.
TEST_F(PlacementTest, ASaveFolderOnAFullDiskIsNamed)
{
    if (!test::own_mount_namespace()) GTEST_SKIP() << "no mount namespace of our own (the tests run as root)";
    const auto full = root / "full";
    const auto mounted = test::Tmpfs::mount(full, {.size = "64k"});
    ASSERT_TRUE(mounted) << "cannot mount a tmpfs";
    mounted->fill();
    for (auto dup : {DuplicatePolicy::rename, DuplicatePolicy::skip, DuplicatePolicy::overwrite}) {
        const auto produced = produce("S.mp3", std::string(64 * 1024, 'a'));
        const auto r = place_file({.produced = produced, .output_dir = full, .dup = dup});
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().text, "@save_file|@disk_full|" + full.string());
        EXPECT_TRUE(fs::exists(produced));
        EXPECT_EQ(std::distance(fs::directory_iterator(full), fs::directory_iterator()), 1);  // the filler alone
    }
}

}  // namespace
}  // namespace tunelift
