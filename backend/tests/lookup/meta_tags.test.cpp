#include "lookup/meta_tags.hpp"
#include "lookup/spotify_resolver.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

TEST(MetaTags, ReadsKeysAndDecodedContentsFirstTagWins)
{
    const auto meta = read_meta_tags(R"(<html><head>
        <META PROPERTY="og:title" CONTENT="Rock &amp; Roll &quot;Live&quot;">
        <meta content='It&#39;s &lt;b&gt;' name='og:description'/>
        <meta property="og:title" content="second title">
        <meta
           property="music:duration"
           content="215" />
        <meta charset="utf-8">
        <meta content="no key">
        <meta property="og:image" content="a" content="b">
        <meta property=unquoted content=x>
    </head>)");
    EXPECT_EQ(meta.at("og:title"), "Rock & Roll \"Live\"");
    EXPECT_EQ(meta.at("og:description"), "It's <b>");
    EXPECT_EQ(meta.at("music:duration"), "215");
    EXPECT_EQ(meta.at("og:image"), "a");  // as browsers read it, a repeated attribute is ignored
    EXPECT_EQ(meta.at("unquoted"), "x");
    EXPECT_EQ(meta.size(), 5u);
}

// What a hand-written reader got wrong: entities beyond a few, a ">" inside a quoted value, a tag
// inside a comment, and a page that says it is in another encoding than the UTF-8 it was read as.
TEST(MetaTags, ReadAsABrowserReadsThem)
{
    const auto meta = read_meta_tags(R"(<head><meta charset="iso-8859-1">
        <meta property="og:title" content="Caf&eacute; &#233;&#x2019;&hellip; 1 > 0">
        <!-- <meta property="og:image" content="commented out"> -->
        <meta property="og:description" content="Caf&eacute;" x="<meta property='inner' content='no'>">
        <meta property="music:album" content="Café">)");
    EXPECT_EQ(meta.at("og:title"), "Caf\u00e9 \u00e9\u2019\u2026 1 > 0");
    EXPECT_FALSE(meta.contains("og:image"));
    EXPECT_FALSE(meta.contains("inner"));
    EXPECT_EQ(meta.at("og:description"), "Caf\u00e9");
    EXPECT_EQ(meta.at("music:album"), "Caf\u00e9");
}

// Markup that closes the root element early leaves the rest of the page beside it, not under it:
// its tags are the page's all the same.
TEST(MetaTags, TagsAfterAClosedRootElementAreRead)
{
    const auto meta = read_meta_tags("<!DOCTYPE html><html lang=\"en\"/>\n<meta property=\"og:title\" content=\"After\"/>\n"
                                     "<meta name=\"music:duration\" content=\"200\"/>");
    EXPECT_EQ(meta, (MetaMap{{"og:title", "After"}, {"music:duration", "200"}}));
}

TEST(MetaTags, SurvivesBrokenAndHugeMarkup)
{
    const std::string huge(2'000'000, 'x');
    EXPECT_LE(read_meta_tags("<meta property=\"og:title\" content=\"" + huge)["og:title"].size(), huge.size());  // unclosed
    EXPECT_EQ(read_meta_tags("<meta property=\"og:title\" content=\"" + huge + "\">").at("og:title").size(), huge.size());
    EXPECT_TRUE(read_meta_tags("<meta <meta <meta").empty());
    EXPECT_TRUE(read_meta_tags("").empty());
    EXPECT_EQ(read_meta_tags("<meta property=\"t\" content=\"a\x01\x7F\tb\xE9\">").at("t"), "a b\uFFFD");
    // Nested past the parser's limit: read up to there, with no recursion to overflow the stack.
    std::string deep = "<meta property=\"t\" content=\"before\">";
    for (int i = 0; i < 100'000; ++i) deep += "<div>";
    EXPECT_EQ(read_meta_tags(deep + "<meta property=\"u\" content=\"deep\">").at("t"), "before");
}

TEST(SpotifyDescription, PartsAfterTheMarker)
{
    EXPECT_EQ(description_parts("Listen to Song on Spotify. Artist \xC2\xB7 Album \xC2\xB7 Song \xC2\xB7 2019"),
              (std::vector<std::string>{"Artist", "Album", "Song", "2019"}));
    // Only the first marker ends the lead-in, so the second stays in the text. The empty part
    // between the two dots is dropped.
    EXPECT_EQ(description_parts("A on Spotify. B on Spotify. C\xC2\xB7\xC2\xB7 D "),
              (std::vector<std::string>{"B on Spotify. C", "D"}));
    EXPECT_EQ(description_parts("no marker \xC2\xB7 x"), (std::vector<std::string>{"no marker", "x"}));
    EXPECT_TRUE(description_parts("").empty());
}

TEST(SpotifyDescription, DurationTag)
{
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"215", 215},
        {"+7", 7},
        {"-3", 0},
        {"3:35", 0},
        {"", 0},
        {"+", 0},
        // Longer than a year is a broken page, not a recording: unknown.
        {"31622400", 31622400},
        {"31622401", 0},
        {"18446744073709551615", 0},
        {"18446744073709551616", 0},
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(parse_duration_tag(text), seconds) << text;
}

}  // namespace
}  // namespace tunelift
