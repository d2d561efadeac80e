// Stored settings read as numbers the forgiving way: anything unreadable is 0.
#include "platform/decimal_text.h"

#include <QString>
#include <gtest/gtest.h>
#include <limits>

namespace kx {
namespace {

// Each case pairs the stored UTF-16 text with the int it must read as.
struct Case
{
    const char16_t* text;
    int expected;
};

TEST(DecimalText, ReadsLikeTheStoredSettingsExpect)
{
    // Leading spaces are skipped, and one sign is allowed only directly before the digits. Reading
    // stops at the first non-digit, so "- 5" gives 0 while "12abc" gives 12. Values past the int
    // range clamp to its limits.
    const Case cases[] = {
        {u"", 0},
        {u"1", 1},
        {u"2052", 2052},
        {u"  101", 101},
        {u"-7", -7},
        {u"+3", 3},
        {u"12abc", 12},
        {u"abc", 0},
        {u"- 5", 0},
        {u"99999999999", std::numeric_limits<int>::max()},
        {u"-99999999999", std::numeric_limits<int>::min()},
        {u"-2147483648", std::numeric_limits<int>::min()},
    };
    // A failing check prints the text that was read.
    for (const Case& c : cases)
        EXPECT_EQ(DecimalTextToInt(QStringView(c.text)), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

} // namespace
} // namespace kx
