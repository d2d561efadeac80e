// The start-up language: stored choice, else the system's, else English.
#include "platform/user_settings.h"
#include "support/temp_folder.h"
#include "texts/language_choice.h"
#include "texts/language_texts.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

struct Case
{
    const char* what;
    int stored; // 0: nothing stored
    QList<int> available;
    int system;
    int expected;
};

TEST(LanguageChoice, ChoosesAndStoresTheLanguage)
{
    const QList<int> all = {2052, 1033, 1041};
    const Case cases[] = {
        {"system Japanese, listed", 0, all, 1041, 1041},
        {"system Japanese, not listed", 0, {2052, 1033}, 1041, 1033},
        {"system German", 0, all, 1031, 1033},
        {"stored Chinese, listed", 2052, all, 1041, 2052},
        {"stored Chinese, not listed", 2052, {1033, 1041}, 1041, 1033},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        UserSettings settings(QStringLiteral("Kelvaronix"), folder.FilePath(QStringLiteral("k.ini")));
        settings.ReadSetting(QStringLiteral("create"));
        if (c.stored != 0)
            settings.WriteLanguageSetting(c.stored);
        EXPECT_EQ(ChooseStartupLanguage(settings, c.available, c.system), c.expected) << c.what;
        EXPECT_EQ(settings.ReadLanguageSetting(), c.expected) << c.what;
    }
}

TEST(LanguageChoice, SystemLanguageIsOneOfTheWindowsIds)
{
    // Whatever the machine's locale, the answer is 0 (unknown) or a plausible Windows id.
    const int id = SystemUiLanguageId();
    EXPECT_TRUE(id == 0 || (id >= 1025 && id <= 0x7FFF)) << id;
}

} // namespace
} // namespace kx
