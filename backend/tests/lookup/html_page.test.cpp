#include "lookup/html_page.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {
using namespace std::string_view_literals;

TEST(HtmlPage, MetaTagsInTheirOrderRepeatsKept)
{
    const HtmlPage page(R"(<head><meta name="a" content="1"><meta property="b" name="ignored" content="2">
        <meta name="a" content="3"><meta property="no content"></head><body><meta name="c" content=""></body>)");
    EXPECT_EQ(page.meta_tags(),
              (std::vector<MetaTag>{
                  {.key = "a", .content = "1"}, {.key = "b", .content = "2"}, {.key = "a", .content = "3"}, {.key = "c"}}));
}

TEST(HtmlPage, ScriptTextByIdAsWritten)
{
    const HtmlPage page(R"(<body><script id="other">x</script>
        <script id="__NEXT_DATA__" type="application/json">{"t":"a &amp; b <i>","u":"</div>"}</script>
        <script id="__NEXT_DATA__">second</script><script id="empty"></script></body>)");
    EXPECT_EQ(page.script_text("__NEXT_DATA__"), R"({"t":"a &amp; b <i>","u":"</div>"})");
    EXPECT_EQ(page.script_text("empty"), "");
    EXPECT_EQ(page.script_text("missing"), std::nullopt);
    EXPECT_EQ(HtmlPage("").script_text("x"), std::nullopt);
    EXPECT_TRUE(HtmlPage("\0\0\0"sv).meta_tags().empty());
}

}  // namespace
}  // namespace tunelift
