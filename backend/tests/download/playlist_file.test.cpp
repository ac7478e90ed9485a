// A playlist's M3U8 through the save_playlist_file command, as both front ends call it.
#include "support/job_harness.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <fstream>

namespace tunelift {
namespace {
namespace fs = std::filesystem;
namespace json = boost::json;

class PlaylistFileTest : public test::JobHarness {
protected:
    // The command's arguments for a playlist of `tracks` ({file, duration, artist, title} each).
    static std::string args(const std::string& name, const fs::path& out, bool list_folder, const json::array& tracks)
    {
        return json::serialize(json::object{
            {"list", json::object{{"name", name}, {"out_dir", out.string()}, {"list_folder", list_folder}, {"tracks", tracks}}}});
    }
    static json::object track(const fs::path& file, int seconds, const std::string& artist, const std::string& title)
    {
        return {{"file", file.string()}, {"duration", seconds}, {"artist", artist}, {"title", title}};
    }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// Paths relative to the M3U8, a sub-folder's and one outside its folder alike; written again, the
// file holds the new list alone and nothing else is left in the folder.
TEST_F(PlaylistFileTest, ListsTheSavedTracksRelativeToItselfAndIsRewrittenWhole)
{
    const fs::path list = out_dir / "Road Trip";
    const json::array tracks{track(list / "Sơn Tùng - Lạc Trôi.mp3", 233, "Sơn Tùng", "Lạc Trôi"),
                             track(list / "extra" / "B - Two.mp3", 0, "B", "Two"),
                             track(out_dir / "Elsewhere" / "Three.mp3", 61, "", "Three")};
    const auto written = call("save_playlist_file", args("Road / Trip", out_dir, true, tracks));
    ASSERT_TRUE(written) << written.error().text;
    const fs::path file = list / "Road Trip.m3u8";
    EXPECT_EQ(json::parse(*written).as_string(), file.string());
    EXPECT_EQ(read(file), "#EXTM3U\n"
                          "#EXTINF:233,Sơn Tùng - Lạc Trôi\nSơn Tùng - Lạc Trôi.mp3\n"
                          "#EXTINF:0,B - Two\nextra/B - Two.mp3\n"
                          "#EXTINF:61,Three\n../Elsewhere/Three.mp3\n");

    ASSERT_TRUE(call("save_playlist_file", args("Road / Trip", out_dir, true, json::array{tracks[1]})));
    EXPECT_EQ(read(file), "#EXTM3U\n#EXTINF:0,B - Two\nextra/B - Two.mp3\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(list), fs::directory_iterator()), 1);

    // Without list_folder it lies in the save folder; a name with nothing usable is "playlist".
    const auto flat = call("save_playlist_file", args("???", out_dir, false, json::array{tracks[1]}));
    ASSERT_TRUE(flat) << flat.error().text;
    EXPECT_EQ(read(out_dir / "playlist.m3u8"), "#EXTM3U\n#EXTINF:0,B - Two\nRoad Trip/extra/B - Two.mp3\n");
}

// A folder that cannot be made, a name held by a folder, and a relative save folder each fail with
// their code and leave nothing behind.
TEST_F(PlaylistFileTest, AFileThatCannotBeWrittenFailsWithItsCode)
{
    fs::create_directories(out_dir);
    std::ofstream(out_dir / "notes.txt") << "x";
    const json::array tracks{track(out_dir / "A.mp3", 1, "A", "B")};
    const auto blocked = call("save_playlist_file", args("Mix", out_dir / "notes.txt", true, tracks));
    ASSERT_FALSE(blocked);
    EXPECT_TRUE(blocked.error().text.starts_with("@mkdir_out|")) << blocked.error().text;

    fs::create_directories(out_dir / "Mix.m3u8");
    const auto taken = call("save_playlist_file", args("Mix", out_dir, false, tracks));
    ASSERT_FALSE(taken);
    EXPECT_TRUE(taken.error().text.starts_with("@save_file|")) << taken.error().text;
    EXPECT_EQ(std::distance(fs::directory_iterator(out_dir), fs::directory_iterator()), 2);  // notes.txt, Mix.m3u8/

    const auto relative = call("save_playlist_file", args("Mix", "music", false, tracks));
    ASSERT_FALSE(relative);
    EXPECT_EQ(relative.error().text, "@out_dir_relative|music");
}

}  // namespace
}  // namespace tunelift
