// The five profile boxes through the shared profile bar: filled alike, kept in step by new, delete, rename
// and switch from any page, the last profile's refusal, and the page's texts after a language switch.
#include "app/pages/custom_key/custom_key_ids.h"
#include "features/keys/key_presets.h"
#include "gui/dialogs/message_box.h"
#include "gui/keyboard/key_layer_ctrl.h"
#include "gui/keyboard/key_type_tab.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/combo_controls.h"
#include "keypage_fixture.h"
#include "texts/text_ids.h"

#include <QLineEdit>
#include <QTest>

namespace kx {
namespace {

constexpr int kTaskApplyProfile = 6;

// The other pages' boxes and more-profile buttons, as the shell hands them over.
struct PageBox
{
    int boxId;
    int moreId;
};
constexpr PageBox kOtherPages[] = {{105, 106}, {139, 140}, {218, 219}, {275, 276}};

class ProfileBoxesTest : public test::KeyPageFixture
{
protected:
    void SetUp() override
    {
        KeyPageFixture::SetUp();
        m_boxIds.push_back(custom_key_id::kProfileBox);
        for (const PageBox& page : kOtherPages) {
            auto* box = dynamic_cast<MComboBox*>(m_host.CreateControl(QStringLiteral("MComboBox"), page.boxId,
                                                                      QRect(0, 700, 200, 36), m_layout));
            MControl* more = m_host.CreateControl(QStringLiteral("MButton"), page.moreId,
                                                  QRect(210, 700, 36, 36), m_layout);
            ASSERT_NE(box, nullptr);
            m_bar->Add(box, page.boxId, more);
            m_boxIds.push_back(page.boxId);
        }
    }

    MComboBox* Box(int boxId) { return m_host.GetControlAs<MComboBox>(boxId); }
    // What one box shows: "name=id ..." and the selected index.
    std::string Shown(int boxId)
    {
        MComboBox* box = Box(boxId);
        std::string line;
        for (int i = 0; i < box->GetCount(); ++i)
            line += box->itemText(i).toStdString() + "=" + std::to_string(box->GetItemData(i)) + " ";
        return line + "@" + std::to_string(box->GetCurSel());
    }
    // Every box shows the same; returns what they show.
    std::string AllShown()
    {
        const std::string first = Shown(m_boxIds.front());
        for (int id : m_boxIds)
            EXPECT_EQ(Shown(id), first) << "box " << id;
        return first;
    }
    // The more-profile button of a page, and a command from its menu.
    void Command(int moreId, int command)
    {
        m_menuChoice = command;
        QTest::mouseClick(m_host.GetControlAs<MButton>(moreId), Qt::LeftButton);
        Flush();
    }
    void Rename(int boxId, int moreId, const QString& text)
    {
        Command(moreId, profile_command::kRename);
        QLineEdit* edit = m_bar->Boxes().EditField(boxId);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->text(), Box(boxId)->currentText());
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        Flush();
        EXPECT_FALSE(edit->isVisible());
    }

    std::vector<int> m_boxIds;
};

TEST_F(ProfileBoxesTest, FiveBoxesStayInStepThroughNewSwitchRenameAndDelete)
{
    LoadProfiles();
    EXPECT_EQ(AllShown(), "Profile 1=1 Profile 2=2 Profile 3=3 @0");

    // New from the lighting page: the new profile is selected everywhere and applied.
    Command(140, profile_command::kNew);
    ASSERT_EQ(m_menus.size(), 1u);
    EXPECT_EQ(m_menus[0][0].command, profile_command::kNew);
    EXPECT_EQ(m_menus[0][0].text, GetText(text_id::kMenuNewProfile));
    EXPECT_EQ(m_menus[0][1].text, GetText(text_id::kMenuDeleteProfile));
    EXPECT_EQ(m_menus[0][2].text, GetText(text_id::kMenuRenameProfile));
    EXPECT_EQ(AllShown(), "Profile 1=1 Profile 2=2 Profile 3=3 Profile 4=4 @3");
    EXPECT_EQ(m_core.state.pageProfile, 4);
    EXPECT_EQ(TakeTasks(), std::vector<int>{kTaskApplyProfile});
    EXPECT_EQ(m_waitDialogs, 1);

    // Switch on the macro page; picking the shown profile again is no change.
    MComboBox* macroBox = Box(218);
    macroBox->setCurrentIndex(1);
    Q_EMIT macroBox->activated(1);
    Flush();
    EXPECT_EQ(AllShown(), "Profile 1=1 Profile 2=2 Profile 3=3 Profile 4=4 @1");
    EXPECT_EQ(m_db.GetActiveProfile(), 2);
    EXPECT_EQ(TakeTasks(), std::vector<int>{kTaskApplyProfile});
    Q_EMIT macroBox->activated(1);
    Flush();
    EXPECT_TRUE(TakeTasks().empty());
    EXPECT_EQ(m_waitDialogs, 2);

    // Rename in the performance page's box; an empty name puts the stored one back.
    Rename(275, 276, QStringLiteral("Work"));
    EXPECT_EQ(AllShown(), "Profile 1=1 Work=2 Profile 3=3 Profile 4=4 @1");
    QString stored;
    ASSERT_TRUE(m_db.GetProfileName(2, stored));
    EXPECT_EQ(stored, QStringLiteral("Work"));
    Rename(105, 106, QString());
    EXPECT_EQ(AllShown(), "Profile 1=1 Work=2 Profile 3=3 Profile 4=4 @1");
    // Escape leaves the name as it was.
    Command(219, profile_command::kRename);
    QLineEdit* edit = m_bar->Boxes().EditField(218);
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("Never"));
    QTest::keyClick(edit, Qt::Key_Escape);
    Flush();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(AllShown(), "Profile 1=1 Work=2 Profile 3=3 Profile 4=4 @1");
    EXPECT_TRUE(TakeTasks().empty());

    // Delete from the custom-key page's own button: the item before is selected.
    Command(custom_key_id::kMoreProfile, profile_command::kDelete);
    EXPECT_EQ(AllShown(), "Profile 1=1 Profile 3=3 Profile 4=4 @0");
    EXPECT_EQ(m_core.state.pageProfile, 1);
    EXPECT_EQ(TakeTasks(), std::vector<int>{kTaskApplyProfile});
    // A dismissed menu does nothing.
    Command(custom_key_id::kMoreProfile, 0);
    EXPECT_TRUE(TakeTasks().empty());
    EXPECT_TRUE(m_asked.empty());
}

TEST_F(ProfileBoxesTest, TheLastProfileIsNotDeleted)
{
    LoadProfiles();
    Command(276, profile_command::kDelete);
    Command(276, profile_command::kDelete);
    EXPECT_EQ(AllShown(), "Profile 3=3 @0");
    TakeTasks();
    ASSERT_TRUE(m_asked.empty());

    Command(106, profile_command::kDelete);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, GetText(text_id::kDeleteLastProfileMessage));
    EXPECT_EQ(m_asked[0].title, GetText(text_id::kDeleteLastProfileTitle));
    EXPECT_EQ(m_asked[0].style, kMessageBoxStyleOk);
    EXPECT_EQ(AllShown(), "Profile 3=3 @0");
    EXPECT_TRUE(TakeTasks().empty());
    int active = 0;
    EXPECT_EQ(active = m_db.GetActiveProfile(), 3);
}

TEST_F(ProfileBoxesTest, ABoxHandedOverLaterShowsWhatTheOthersShow)
{
    LoadProfiles();
    auto* late = dynamic_cast<MComboBox*>(
        m_host.CreateControl(QStringLiteral("MComboBox"), 999, QRect(0, 0, 100, 30), m_layout));
    m_bar->Add(late, 999, nullptr);
    EXPECT_EQ(Shown(999), Shown(custom_key_id::kProfileBox));
    EXPECT_TRUE(m_bar->OnMessage(999, kNotifyChanged, 0, {})) << "the bar hears the late box";
    EXPECT_FALSE(m_bar->OnMessage(1000, kNotifyActivated, 0, {}));
}

TEST_F(ProfileBoxesTest, ALanguageSwitchRelabelsThePage)
{
    LoadProfiles();
    Rename(custom_key_id::kProfileBox, custom_key_id::kMoreProfile, QStringLiteral("Work"));
    // Profile 1 is the user's "Work"; the others are default names.
    for (const int language : {kLanguageChinese, kLanguageJapanese, kLanguageEnglish}) {
        SetCurrentLanguage(language);
        m_panel->ApplyTexts();
        m_bar->ApplyTexts();
        const QString word = GetText(text_id::kProfileNamePrefix);
        ASSERT_FALSE(word.isEmpty()) << language;
        EXPECT_EQ(Shown(218), QStringLiteral("Work=1 %1 2=2 %1 3=3 @0").arg(word).toStdString()) << language;
        AllShown();

        MComboBox* presets = m_panel->PresetBox();
        for (int i = 0; i < kKeyPresetItemCount; ++i)
            EXPECT_EQ(presets->itemText(i), GetText(text_id::kKeyPresetFirst + i)) << language;
        EXPECT_EQ(presets->GetTooltip(), GetText(text_id::kTooltipKeyPreset));
        EXPECT_EQ(m_host.GetControl(custom_key_id::kResetKey)->GetTooltip(),
                  GetText(text_id::kTooltipResetKey));
        EXPECT_EQ(m_host.GetControl(custom_key_id::kResetAll)->GetTooltip(),
                  GetText(text_id::kTooltipResetAllKeys));
        for (int layer = 0; layer < 3; ++layer)
            EXPECT_EQ(m_panel->LayerSelector()->GetItemText(layer), GetText(text_id::kLayerFirst + layer));
        for (int tab = 0; tab < 7; ++tab)
            EXPECT_EQ(m_panel->CategoryTabs()->GetItemText(tab), GetText(text_id::kKeyCategoryFirst + tab));
    }
    // The page's profile menu speaks the language of the moment.
    SetCurrentLanguage(kLanguageChinese);
    Command(custom_key_id::kMoreProfile, 0);
    EXPECT_EQ(m_menus.back()[0].text, GetText(text_id::kMenuNewProfile));
}

} // namespace
} // namespace kx
