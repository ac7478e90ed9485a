#include "download/placement.hpp"
#include "support/sandbox.hpp"

#include <fstream>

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
    const auto placed = place_file({.produced = produce("A - B.mp3"), .output_dir = out(), .dup = "rename"});
    ASSERT_TRUE(placed) << placed.error().text;
    EXPECT_EQ(placed->file, out() / "A - B (2).mp3");
    EXPECT_EQ(read(placed->file), "new");
    EXPECT_FALSE(fs::exists(root / "job" / "A - B.mp3"));
}

TEST_F(PlacementTest, SkipLeavesTheOldFileAndOverwriteReplacesIt)
{
    std::ofstream(out() / "T.mp3") << "old";
    const auto skipped = place_file({.produced = produce("T.mp3"), .output_dir = out(), .dup = "skip"});
    EXPECT_TRUE(skipped->skipped);
    EXPECT_EQ(read(out() / "T.mp3"), "old");

    const auto replaced = place_file({.produced = produce("T.mp3", "newer"), .output_dir = out(), .dup = "overwrite"});
    EXPECT_FALSE(replaced->skipped);
    EXPECT_EQ(read(out() / "T.mp3"), "newer");
    EXPECT_EQ(std::distance(fs::directory_iterator(out()), fs::directory_iterator()), 1);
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
    const auto placed = place_file({.produced = produce("\u202Egnp.exe.mp3"), .output_dir = out(), .dup = "rename"});
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->file.filename().string(), "gnp.exe.mp3");
    const auto hidden = place_file({.produced = produce(".hidden.mp3"), .output_dir = out(), .dup = "rename"});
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

}  // namespace
}  // namespace tunelift
