// The start-up language: stored choice, else the system's, else English.
#include "platform/user_settings.h"
#include "support/temp_folder.h"
#include "texts/language_choice.h"
#include "texts/language_texts.h"

#include <QLocale>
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

// The ids the language files are named by: a wrong row here silently starts a user in English.
TEST(LanguageChoice, LocalesGiveTheirWindowsLanguageIds)
{
    const struct
    {
        const char* locale;
        int id;
    } cases[] = {
        {"zh_CN", 2052}, {"zh-Hans-CN", 2052}, {"zh_SG", 2052}, {"zh_TW", 1028}, {"zh-Hant", 1028},
        {"zh_HK", 3076}, {"ja_JP", 1041},      {"en_US", 1033}, {"en_AU", 1033}, {"en_GB", 2057},
        {"ko_KR", 1042}, {"de_AT", 1031},      {"fr_FR", 1036}, {"pt_BR", 1046}, {"pt_PT", 2070},
        {"nl_NL", 0},    {"C", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageIdOfLocale(QLocale(QString::fromLatin1(c.locale))), c.id) << c.locale;
}

TEST(LanguageChoice, SystemLanguageIsOneOfTheWindowsIds)
{
    // Whatever the machine's locale, the answer is 0 (unknown) or a plausible Windows id.
    const int id = SystemUiLanguageId();
    EXPECT_TRUE(id == 0 || (id >= 1025 && id <= 0x7FFF)) << id;
}

} // namespace
} // namespace kx
