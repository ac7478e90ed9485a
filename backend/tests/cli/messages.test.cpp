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
    for (const auto& c : cases) {
        const auto parts = cli::render_parts(c.at("message").as_string(), render.at("dictionary").as_object());
        EXPECT_EQ(parts.text, c.at("text").as_string()) << c.at("case").as_string();
        EXPECT_EQ(parts.detail, c.at("detail").as_string()) << c.at("case").as_string();
    }
}

}  // namespace
}  // namespace tunelift
