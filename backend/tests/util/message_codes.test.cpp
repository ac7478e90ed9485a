#include "util/message_codes.hpp"
#include "support/sandbox.hpp"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace tunelift {
namespace {
namespace fs = std::filesystem;

// The codes of tests/shared/messages.json, the list the interface's dictionary test reads.
std::vector<std::string> shared_codes()
{
    const auto shared = boost::json::parse(test::read_file(fs::path(TUNELIFT_SHARED_TESTS_DIR) / "messages.json"));
    std::vector<std::string> codes;
    for (const auto& row : shared.at("codes").as_array()) codes.emplace_back(row.at("code").as_string());
    return codes;
}

// The interface renders every code the backend can send: the table and the shared list are one.
TEST(MessageCodes, TheTableIsTheListBothSidesShare)
{
    const auto listed = shared_codes();
    ASSERT_GT(listed.size(), 40u);
    const std::set<std::string> shared(listed.begin(), listed.end());
    EXPECT_EQ(shared.size(), listed.size()) << "a code listed twice in messages.json";
    std::set<std::string> table;
    std::set<Code> values;
    for (const auto& row : kCodeTexts) {
        EXPECT_TRUE(table.emplace(row.text).second) << row.text << " twice in the table";
        EXPECT_TRUE(values.insert(row.value).second) << row.text << ": a value with two texts";
        EXPECT_TRUE(shared.contains(std::string(row.text))) << row.text << " is in the table, not in messages.json";
    }
    for (const auto& code : listed) EXPECT_TRUE(table.contains(code)) << code << " is in messages.json, not in the table";
}

TEST(MessageCodes, TextsAndTheirCodes)
{
    EXPECT_EQ(code_text(Code::mkdir_out), "@mkdir_out");
    EXPECT_EQ(code_text(Code::save_file, code_text(Code::disk_full, "/m")), "@save_file|@disk_full|/m");
    EXPECT_TRUE(has_code("@tool_output_too_large|ffprobe", Code::tool_output_too_large));
    EXPECT_TRUE(has_code("@w_tags", Code::w_tags));
    EXPECT_FALSE(has_code("@w_tagsx", Code::w_tags));
    EXPECT_FALSE(has_code("@tool_start|@tool_output_too_large|x", Code::tool_output_too_large));
    EXPECT_FALSE(has_code("w_tags", Code::w_tags));
}

// Codes are spelt through the table only: a "@code" written as a string elsewhere in the backend
// could name a code the interface has no sentence for.
TEST(MessageCodes, NoCodeIsSpeltOutsideTheTable)
{
    const fs::path backend = fs::path(TUNELIFT_SOURCE_DIR) / "backend";
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(backend)) {
        const auto& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".hpp")) continue;
        const auto relative = fs::relative(path, backend).generic_string();
        if (relative.starts_with("tests/") || relative == "core/util/message_codes.hpp") continue;
        std::ifstream in(path);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            // The code before a comment: a line's own, or one after white space ("https://" is no comment).
            auto code = line.substr(0, line.find(" //"));
            if (code.find_first_not_of(' ') != std::string::npos && code.substr(code.find_first_not_of(' ')).starts_with("//"))
                continue;
            for (auto at = code.find("\"@"); at != std::string::npos; at = code.find("\"@", at + 1)) {
                if (at + 2 < code.size() && code[at + 2] >= 'a' && code[at + 2] <= 'z')
                    found.push_back(relative + ":" + std::to_string(number) + ": " + line);
            }
        }
    }
    EXPECT_EQ(found, std::vector<std::string>{});
}

}  // namespace
}  // namespace tunelift
