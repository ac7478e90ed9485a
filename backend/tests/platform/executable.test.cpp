/*
 * Checks how a colon-separated path list is split into entries and joined again.
 */
#include "platform/executable.hpp"

#include <gtest/gtest.h>

namespace tunelift {
namespace {

TEST(PathList, SplitKeepsOrderAndDropsEmptyEntries)
{
    EXPECT_EQ(split_path_list("/a:/b c::/d:"), (std::vector<std::string>{"/a", "/b c", "/d"}));
    EXPECT_TRUE(split_path_list("").empty());
}

TEST(PathList, JoinRefusesAnEntryHoldingTheSeparator)
{
    EXPECT_EQ(join_path_list({"/tools", "/usr/bin"}), "/tools:/usr/bin");
    // Joined, this would split back into three entries: /odd, dir and /usr/bin.
    EXPECT_EQ(join_path_list({"/odd:dir", "/usr/bin"}), std::nullopt);
}

}  // namespace
}  // namespace tunelift
