// The page table: every control id has one owner, and an overlap is named.
#include "app/control_ids.h"
#include "app/pages/page_table.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(PageTable, EveryControlIdHasOneOwner)
{
    const std::vector<PageSpec> pages = DefaultPageTable();
    EXPECT_EQ(OverlappingControlRanges(pages), std::vector<QString>{});
    // The advanced-key page's profile box belongs to the profile bar, not to the page.
    for (const PageSpec& page : pages)
        EXPECT_FALSE(page.Owns(105)) << page.itemId;
}

TEST(PageTable, OverlapsWithAnotherPageOrTheProfileBarAreNamed)
{
    std::vector<PageSpec> pages = DefaultPageTable();
    pages[0].controls.push_back({300, 301}); // inside the performance page's ids
    pages[1].controls.push_back({218, 218}); // the macro page's profile box
    const std::vector<QString> overlaps = OverlappingControlRanges(pages);
    ASSERT_EQ(overlaps.size(), 2u);
    EXPECT_TRUE(overlaps[0].contains(QStringLiteral("profile bar [218, 219]")));
    EXPECT_TRUE(overlaps[1].contains(QStringLiteral("[300, 301]")));
}

} // namespace
} // namespace kx
