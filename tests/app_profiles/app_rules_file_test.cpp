// The rules file: what is written is read back, a file that is not one is reported and kept.
#include "features/app_profiles/app_rules_file.h"
#include "support/temp_folder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(AppRulesFileTest, RulesComeBackAsTheyWereWritten)
{
    test::TempFolder folder;
    const QString path = folder.FilePath(QStringLiteral("sub/app-profiles.json"));
    // No file yet: no rules, off, and no error.
    const AppRulesRead none = ReadAppRules(path);
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_EQ(none.rules, AppRules{});

    AppRules rules;
    rules.enabled = true;
    rules.defaultProfile = QStringLiteral("Profil 1 \u00e9");
    rules.rules = {{QStringLiteral("steam_app_730"), {}, QStringLiteral("Game")},
                   {QStringLiteral("code"), QStringLiteral("* \"quoted\" *"), QStringLiteral("Code")}};
    QString why;
    ASSERT_TRUE(WriteAppRules(path, rules, &why)) << why.toStdString();
    const AppRulesRead read = ReadAppRules(path);
    EXPECT_TRUE(read.error.isEmpty());
    EXPECT_EQ(read.rules, rules);
}

TEST(AppRulesFileTest, AFileThatIsNotRulesIsToldAndKeptAsideBeforeANewOneIsWritten)
{
    test::TempFolder folder;
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not JSON", "{\"rules\": [ {\"app\": "},
        {"JSON but not an object", "[1, 2]"},
        {"a newer version", "{\"version\": 9, \"enabled\": true}"},
    };
    for (const Case& c : cases) {
        const QString path = folder.WriteFile(QStringLiteral("rules.json"), c.bytes);
        const AppRulesRead read = ReadAppRules(path);
        EXPECT_FALSE(read.error.isEmpty()) << c.what;
        EXPECT_FALSE(read.rules.enabled) << c.what;
        AppRules rules;
        rules.enabled = true;
        ASSERT_TRUE(WriteAppRules(path, rules)) << c.what;
        EXPECT_EQ(test::TempFolder::ReadFile(path + QStringLiteral(".unreadable")), c.bytes) << c.what;
        EXPECT_TRUE(ReadAppRules(path).rules.enabled) << c.what;
    }
    // Entries without an application or a profile are left out; other fields may be missing.
    const QString path =
        folder.WriteFile(QStringLiteral("partial.json"),
                         R"({"rules": [{"app": "a"}, {"profile": "P"}, {"app": " b ", "profile": "P"}, 7]})");
    const AppRulesRead read = ReadAppRules(path);
    EXPECT_TRUE(read.error.isEmpty());
    ASSERT_EQ(read.rules.rules.size(), 1u);
    EXPECT_EQ(read.rules.rules[0].app, QStringLiteral("b"));
}

} // namespace
} // namespace kx
