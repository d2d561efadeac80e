// The application rules dialog: what it shows of the rules file, moving and picking rules, and
// what it saves (a rule whose profile is gone is kept as it was, not dropped).
#include "app/app_rules_dialog.h"
#include "features/app_profiles/app_following.h"
#include "features/app_profiles/app_rules_file.h"
#include "platform/program_folders.h"
#include "support/temp_folder.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace kx {
namespace {

// Matches buttons by their visible text in the current language, so the language must be set
// before the dialog is built. Returns null when no button carries that text, which the test
// asserts before it clicks.
QPushButton* Button(QDialog& dialog, int textId)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == GetText(textId))
            return button;
    }
    return nullptr;
}

TEST(AppRulesDialogTest, RulesAreShownMovedPickedAndSavedWithTheBrokenOneKept)
{
    // The language files are read from the source data folder. Clearing the cache makes texts load
    // again for English instead of being reused from an earlier run.
    SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
    ClearLanguageCache();
    SetCurrentLanguage(kLanguageEnglish);
    test::TempFolder folder;
    const QString path = folder.FilePath(QStringLiteral("app-profiles.json"));
    AppRules stored;
    stored.enabled = true;
    stored.defaultProfile = QStringLiteral("Desk");
    // The second rule names the profile Gone, which is absent from the profile list below, so it
    // is the broken rule.
    stored.rules = {{QStringLiteral("game"), {}, QStringLiteral("Game")},
                    {QStringLiteral("old"), QStringLiteral("* - Old"), QStringLiteral("Gone")}};
    ASSERT_TRUE(WriteAppRules(path, stored));
    const std::vector<ProfileItem> profiles = {
        {QStringLiteral("Desk"), 1}, {QStringLiteral("Game"), 2}, {QStringLiteral("Code"), 3}};
    // The lambda returning 3 matches the Code profile's number, which is why the application
    // picked later gets Code. The task callback replies Done at once.
    AppFollowing following(FollowerContext{[&] { return profiles; }, [] { return 3; },
                                           [](int, TaskReply done) { done(TaskResult::Done()); },
                                           [] { return false; }, 0},
                           path);
    following.Start({}, true);

    AppRulesDialog dialog(following);
    QTableWidget& table = *dialog.Table();
    ASSERT_EQ(table.rowCount(), 2);
    const auto profileShown = [&](int row) {
        return qobject_cast<QComboBox*>(table.cellWidget(row, 2))->currentText();
    };
    EXPECT_EQ(profileShown(0), QStringLiteral("Game"));
    // A broken rule shows the broken-rule text filled with its missing profile's name, not an
    // entry from the profile list.
    EXPECT_EQ(profileShown(1), GetText(text_id::kAppRulesBroken).arg(QStringLiteral("Gone")));

    // The broken rule goes to the top.
    table.selectRow(1);
    ASSERT_NE(Button(dialog, text_id::kAppRulesUp), nullptr);
    Button(dialog, text_id::kAppRulesUp)->click();
    EXPECT_EQ(table.item(0, 0)->text(), QStringLiteral("old"));
    EXPECT_EQ(table.currentRow(), 0);

    // The application brought to the front during the pick gets a rule with the profile in use.
    following.OnBusFeed(ActiveApp{QStringLiteral("editor"), {}, QStringLiteral("main.cpp"), 0});
    dialog.PickButton()->click();
    EXPECT_FALSE(dialog.PickButton()->isEnabled()) << "counting down";
    // Ends the countdown at once instead of waiting for its timer.
    dialog.FinishPick();
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.item(2, 0)->text(), QStringLiteral("editor"));
    EXPECT_EQ(profileShown(2), QStringLiteral("Code"));

    dialog.accept();
    // The moved broken rule comes first and still names Gone, then game, then the appended editor
    // rule.
    AppRules expected = stored;
    expected.rules = {
        stored.rules[1], stored.rules[0], {QStringLiteral("editor"), {}, QStringLiteral("Code")}};
    EXPECT_EQ(ReadAppRules(path).rules, expected);
    // The follower's rules match the saved ones without the file being read again.
    EXPECT_EQ(following.Rules(), expected) << "followed at once";
}

} // namespace
} // namespace kx
