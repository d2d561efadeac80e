// The message box, the wait window and the update progress window.
#include "gui/dialogs/message_box.h"
#include "gui/dialogs/update_tip_dlg.h"
#include "gui/dialogs/wait_dlg.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/picture_controls.h"
#include "gui/widgets/range_controls.h"
#include "gui/widgets/text_controls.h"
#include "platform/program_folders.h"
#include "texts/language_texts.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kx {
namespace {

// ShowMessageBox returns only after the box closes, so code running during the box finds it among
// the visible top-level widgets.
CUIMessageBox* OpenMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<CUIMessageBox*>(widget);
        if (box != nullptr && box->isVisible())
            return box;
    }
    return nullptr;
}

class MessageBoxTest : public ::testing::Test
{
protected:
    // Texts come from the source tree's data in English, so button titles can be compared with
    // GetText; clearing the cache keeps texts loaded from another folder from being reused.
    void SetUp() override
    {
        m_saved = ProgramFolder();
        SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
        ClearLanguageCache();
        SetCurrentLanguage(kLanguageEnglish);
    }
    void TearDown() override
    {
        SetProgramFolder(m_saved);
        ClearLanguageCache();
    }

    // Shows a box and, once it runs, does what act says with it; returns the box's result.
    int Run(int style, const std::function<void(CUIMessageBox&)>& act)
    {
        // The zero-delay timer fires once the box's modal run has started; act is expected to
        // close the box so that ShowMessageBox returns.
        QTimer::singleShot(0, [act] {
            CUIMessageBox* box = OpenMessageBox();
            // A fatal assertion inside the lambda only leaves the lambda, not the test.
            ASSERT_NE(box, nullptr);
            act(*box);
        });
        return ShowMessageBox(QStringLiteral("message"), nullptr, QStringLiteral("title"), style);
    }

    QString m_saved;
};

TEST_F(MessageBoxTest, ButtonsAndTheirResults)
{
    struct Case
    {
        int style;
        int pressed;
        int expected;
    };
    // Pressing OK gives kModalOk and pressing Cancel gives kModalCancel, whichever of the two
    // styles shows the button.
    const Case cases[] = {
        {kMessageBoxStyleOk, message_box_id::kOk, kModalOk},
        {kMessageBoxStyleOkCancel, message_box_id::kOk, kModalOk},
        {kMessageBoxStyleOkCancel, message_box_id::kCancel, kModalCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " button " << c.pressed);
        const int result = Run(c.style, [&](CUIMessageBox& box) {
            auto* button = box.GetControlAs<MButton>(c.pressed);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(MessageBoxTest, ShowsTitleMessageAndLanguageTextsOnTheButtons)
{
    Run(kMessageBoxStyleOkCancel, [](CUIMessageBox& box) {
        EXPECT_EQ(box.GetControlAs<MText>(message_box_id::kTitle)->GetTitle(), QStringLiteral("title"));
        EXPECT_EQ(box.GetControlAs<MText>(message_box_id::kMessage)->GetTitle(), QStringLiteral("message"));
        // Button titles come from the language texts by number, so they follow the loaded
        // language.
        EXPECT_EQ(box.GetControlAs<MButton>(message_box_id::kOk)->GetTitle(), GetText(23));
        EXPECT_EQ(box.GetControlAs<MButton>(message_box_id::kCancel)->GetTitle(), GetText(25));
        EXPECT_EQ(box.windowTitle(), QStringLiteral("MessageBox"));
        // DoOK closes the box so that Run returns.
        box.DoOK();
    });
}

TEST_F(MessageBoxTest, AnotherStyleShowsNoButtonButEscapeStillDismissesIt)
{
    // Style 7 shows neither OK nor Cancel, yet Escape still ends the box with kModalCancel.
    const int result = Run(7, [](CUIMessageBox& box) {
        EXPECT_EQ(box.GetControl(message_box_id::kOk), nullptr);
        EXPECT_EQ(box.GetControl(message_box_id::kCancel), nullptr);
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(result, kModalCancel);
}

TEST(UpdateTip, ProgressLineIsTextColonPercent)
{
    struct Case
    {
        const char16_t* text;
        int percent;
        const char16_t* expected;
    };
    // The line is the text, ": ", the percent and "%", with the text kept as it is: an empty text
    // still gets ": ", and "%1" markers are not filled in.
    const Case cases[] = {{u"Flashing", 42, u"Flashing: 42%"},
                          {u"升级中", 0, u"升级中: 0%"},
                          {u"", 100, u": 100%"},
                          {u"Stage %1 of %2", 7, u"Stage %1 of %2: 7%"}};
    for (const Case& c : cases)
        EXPECT_EQ(ComposeProgressLine(QString::fromUtf16(c.text), c.percent), QString::fromUtf16(c.expected));
}

TEST(UpdateTip, StartsWithItsOwnTextAndFollowsEveryUpdate)
{
    UpdateTipDlg dialog;
    // The checks run inside the modal run started by ShowUpdateTipDlg; before any Update, the text
    // is the dialog's own starting text.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.GetControlAs<MText>(update_tip_id::kText)->GetTitle(),
                  QString::fromUtf16(u"升级中"));
        // Update(42, "Writing") sets both the composed line "Writing: 42%" and the bar position
        // 42.
        dialog.Update(42, QStringLiteral("Writing"));
        EXPECT_EQ(dialog.GetControlAs<MText>(update_tip_id::kText)->GetTitle(),
                  QStringLiteral("Writing: 42%"));
        EXPECT_EQ(dialog.GetControlAs<MProgress>(update_tip_id::kBar)->GetPos(), 42);
        dialog.DoOK();
    });
    EXPECT_EQ(ShowUpdateTipDlg(dialog), kModalOk);
    // The window title is checked after the run returns.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("UpdateTipDlg"));
}

TEST(UpdateTip, AnUpdateBeforeTheWindowOpensIsShownWhenItOpens)
{
    UpdateTipDlg dialog;
    // Update is called before the controls are shown and must still appear once ShowModeless opens
    // the window; ShowModeless does not block, so the checks need no timer.
    dialog.Update(7, QStringLiteral("Erasing"));
    dialog.ShowModeless();
    EXPECT_EQ(dialog.GetControlAs<MText>(update_tip_id::kText)->GetTitle(), QStringLiteral("Erasing: 7%"));
    EXPECT_EQ(dialog.GetControlAs<MProgress>(update_tip_id::kBar)->GetPos(), 7);
}

TEST(WaitWindow, SpinsUntilItsOwnerEndsItAndIgnoresKeys)
{
    MDialog owner;
    WaitDlg wait(&owner);
    // The timer fires inside the modal run started by ShowWaitDlg: Escape must not end it, and the
    // spinner's angle must change within 2000 ms.
    QTimer::singleShot(0, &wait, [&] {
        auto* spinner = wait.GetControlAs<CGifPicture>(kWaitAnimationId);
        ASSERT_NE(spinner, nullptr);
        EXPECT_TRUE(spinner->IsRunning());
        QTest::keyClick(&wait, Qt::Key_Escape);
        EXPECT_TRUE(wait.IsInModalRun());
        const int before = spinner->Angle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return spinner->Angle() != before; }, 2000));
        // DoOK ends the run, which ShowWaitDlg reports as kModalOk.
        wait.DoOK();
    });
    EXPECT_EQ(ShowWaitDlg(wait, &owner), kModalOk);
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("WaitDlg"));
}

} // namespace
} // namespace kx
