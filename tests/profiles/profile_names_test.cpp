// Profile names: the display rule and the numbering of new profiles.
#include "features/profiles/profile_names.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(ProfileNamesTest, StoredNamesOfEitherLanguageShowTheCurrentWord)
{
    // The current word, in another script, that display names must use.
    const QString japanese = QString::fromUtf8("\u30D7\u30ED\u30D5\u30A1\u30A4\u30EB");
    struct Case
    {
        const char* stored;
        QString expected;
    };
    // A stored name starting with either word gets that word replaced by the current one, also
    // with no space after it, as "ProfileX" shows. A different case or a word later in the name
    // leaves the name as stored, and an empty name stays empty.
    const Case cases[] = {
        {"Profile 1", japanese + QStringLiteral(" 1")},
        {"\u914D\u7F6E\u65B9\u6848 2", japanese + QStringLiteral(" 2")},
        {"Profile", japanese},
        {"ProfileX", japanese + QStringLiteral("X")},
        {"profile 1", QStringLiteral("profile 1")}, // the comparison is exact
        {"My Profile", QStringLiteral("My Profile")},
        {"", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfileDisplayName(QString::fromUtf8(c.stored), japanese), c.expected) << c.stored;
}

// The new name takes the lowest number from 1 whose numbered name is not among the given names.
TEST(ProfileNamesTest, NewNameTakesTheFirstFreeNumberUpTo1000)
{
    const QString word = QStringLiteral("Profile");
    auto names = [&](std::initializer_list<int> numbers) {
        std::vector<QString> out;
        for (int n : numbers)
            out.push_back(NumberedProfileName(word, n));
        return out;
    };
    // With no names, numbering starts at 1.
    EXPECT_EQ(NewProfileName(word, {}), QStringLiteral("Profile 1"));
    EXPECT_EQ(NewProfileName(word, names({1, 2, 3})), QStringLiteral("Profile 4"));
    EXPECT_EQ(NewProfileName(word, names({1, 3})), QStringLiteral("Profile 2"));
    // A trailing space or a different case does not make the name taken, so "Profile 1" is still
    // free.
    std::vector<QString> shown = {QStringLiteral("Profile 1 "), QStringLiteral("profile 1")};
    EXPECT_EQ(NewProfileName(word, shown), QStringLiteral("Profile 1")) << "only an exact name counts";

    std::vector<QString> all;
    for (int n = 1; n <= 1001; ++n)
        all.push_back(NumberedProfileName(word, n));
    // With 1 to 1001 all taken, the search stops at 1000 and returns that name although it is
    // taken.
    EXPECT_EQ(NewProfileName(word, all), QStringLiteral("Profile 1000"))
        << "taken, but the search ends there";
}

} // namespace
} // namespace kx
