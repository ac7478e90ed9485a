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
        <meta property=unquoted content="x">
    </head>)");
    EXPECT_EQ(meta.at("og:title"), "Rock & Roll \"Live\"");
    EXPECT_EQ(meta.at("og:description"), "It's <b>");
    EXPECT_EQ(meta.at("music:duration"), "215");
    EXPECT_EQ(meta.at("og:image"), "b");  // a later content replaces an earlier one in the tag
    EXPECT_FALSE(meta.contains("unquoted"));
    EXPECT_EQ(meta.size(), 4u);
}

TEST(MetaTags, SurvivesBrokenAndHugeMarkup)
{
    const std::string huge(2'000'000, 'x');
    EXPECT_TRUE(read_meta_tags("<meta property=\"og:title\" content=\"" + huge).empty());  // unclosed
    EXPECT_EQ(read_meta_tags("<meta property=\"og:title\" content=\"" + huge + "\">").at("og:title").size(), huge.size());
    EXPECT_TRUE(read_meta_tags("<meta <meta <meta").empty());
    EXPECT_TRUE(read_meta_tags("").empty());
}

TEST(MetaTags, EntityDecodingOrder)
{
    struct Case {
        std::string_view text, decoded;
    };
    constexpr Case kCases[] = {
        {.text = "&amp;lt; &#x27;&#039;&#39; &amp;amp; &nbsp;", .decoded = "&lt; ''' &amp; &nbsp;"},
        {.text = "&&amp;&", .decoded = "&&&"},
        {.text = "&amp", .decoded = "&amp"},
        {.text = "&am&amp;p;", .decoded = "&am&p;"},
        {.text = "&quot&quot;;", .decoded = "&quot\";"},
        {.text = "&lt;&gt;&LT;", .decoded = "<>&LT;"},
        {.text = "", .decoded = ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(decode_entities(c.text), c.decoded) << c.text;
}

// A page as large as the resolver reads, all entities: decoded in one pass, where replacing
// inside a find loop took minutes and held a runtime thread all that time.
TEST(MetaTags, DecodesAPageOfEntitiesInOnePass)
{
    std::string page;
    for (int i = 0; i < (8 << 20) / 5; ++i) page += "&amp;";
    const auto decoded = decode_entities(page);
    EXPECT_EQ(decoded.size(), page.size() / 5);
    EXPECT_EQ(decoded.find_first_not_of('&'), std::string::npos);
}

TEST(SpotifyDescription, PartsAfterTheMarker)
{
    EXPECT_EQ(description_parts("Listen to Song on Spotify. Artist \xC2\xB7 Album \xC2\xB7 Song \xC2\xB7 2019"),
              (std::vector<std::string>{"Artist", "Album", "Song", "2019"}));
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
