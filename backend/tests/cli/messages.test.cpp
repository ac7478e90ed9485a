// How a message code renders as a sentence and its detail, by the table of cases that the
// interface's failureParts runs too.
#include "cli/messages.hpp"
#include "support/sandbox.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <filesystem>

namespace tunelift {
namespace {

TEST(RenderParts, TheCasesBothSidesShare)
{
    const auto shared = boost::json::parse(test::read_file(std::filesystem::path(TUNELIFT_SHARED_TESTS_DIR) / "messages.json"));
    const auto& render = shared.at("render");
    const auto& cases = render.at("cases").as_array();
    ASSERT_GT(cases.size(), 10u);
    const auto text = [](const boost::json::value& v) { return std::string(v.as_string()); };
    for (const auto& c : cases) {
        const auto parts = cli::render_parts(text(c.at("message")), render.at("dictionary").as_object());
        EXPECT_EQ(parts.text, text(c.at("text"))) << text(c.at("case"));
        EXPECT_EQ(parts.detail, text(c.at("detail"))) << text(c.at("case"));
    }
}

}  // namespace
}  // namespace tunelift
