#include "download/placement.hpp"
#include "support/sandbox.hpp"
#include "support/tmpfs.hpp"

#include <fstream>
#include <set>
#include <thread>

#include <sys/stat.h>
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
    fs::path out() { fs::create_directories(root / "out"); return root / "out"; }
};

TEST_F(PlacementTest, RenamePolicyTakesTheFirstFreeNumber)
{
    std::ofstream(out() / "A - B.mp3") << "old";
    std::ofstream(out() / "A - B (1).mp3") << "old";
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
    const fs::path shm = "/dev/shm";
    struct stat a{}, b{};
    const bool other_device = ::stat(shm.c_str(), &a) == 0 && ::stat(root.c_str(), &b) == 0 && a.st_dev != b.st_dev &&
                              ::access(shm.c_str(), W_OK) == 0;
    std::vector<Where> places{{"same file system", root / "jobs"}};
    if (other_device) places.push_back({"across file systems", shm / ("tunelift-placement-" + root.filename().string())});
    struct RemoveOnExit {
        fs::path dir;
        ~RemoveOnExit() { std::error_code ec; fs::remove_all(dir, ec); }
    } shm_jobs{other_device ? places.back().jobs : fs::path()};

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
            threads.emplace_back([&, i] { placed[i] = place_file({.produced = produced[i], .output_dir = output, .dup = DuplicatePolicy::rename}); });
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

TEST_F(PlacementTest, SkipLeavesTheOldFileAndOverwriteReplacesIt)
{
    std::ofstream(out() / "T.mp3") << "old";
    const auto skipped = place_file({.produced = produce("T.mp3"), .output_dir = out(), .dup = DuplicatePolicy::skip});
    EXPECT_TRUE(skipped->skipped);
    EXPECT_EQ(read(out() / "T.mp3"), "old");

    const auto replaced = place_file({.produced = produce("T.mp3", "newer"), .output_dir = out(), .dup = DuplicatePolicy::overwrite});
    EXPECT_FALSE(replaced->skipped);
    EXPECT_EQ(read(out() / "T.mp3"), "newer");
    EXPECT_EQ(std::distance(fs::directory_iterator(out()), fs::directory_iterator()), 1);
}

TEST_F(PlacementTest, AnOutputFolderRemovedDuringTheDownloadIsMadeAgain)
{
    const auto placed = place_file({.produced = produce("S.mp3"), .output_dir = root / "gone" / "out", .dup = DuplicatePolicy::rename});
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
