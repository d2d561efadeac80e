// The advanced-key page's key check: which keys it lists while they are held, what leaving the
// page and losing the keyboard do, and the help window of the editor.
#include "app/pages/advanced_key/custom_key_dks_tips_dlg.h"
#include "app/pages/advanced_key/key_check_input.h"
#include "features/advanced/advanced_key_kinds.h"
#include "features/advanced/key_check.h"
#include "gui/keyboard/c_key_test_ctrl.h"
#include "support/shipped_texts.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(KeyCheckTest, ListsAKeyOnceWhileHeldAndTheGenericModifiersAsLeftHandKeys)
{
    struct Step
    {
        const char* what;
        bool press;
        int virtualKey;
        int change; // the key code added (press) or removed (release); 0: nothing
    };
    const Step steps[] = {
        {"A goes down", true, 0x41, 0x04},
        {"A repeats while held", true, 0x41, 0},
        {"generic Shift is the left Shift", true, 0x10, 0xE1},
        {"so the left Shift is held already", true, 0xA0, 0},
        {"generic Ctrl", true, 0x11, 0xE0},
        {"generic Alt", true, 0x12, 0xE2},
        {"the right Ctrl is a key of its own", true, 0xA3, 0xE4},
        {"a virtual key without a key code", true, 0x07, 0},
        {"A comes up", false, 0x41, 0x04},
        {"A comes up again", false, 0x41, 0},
        {"a key never listed comes up", false, 0x42, 0},
        {"the left Shift comes up for the generic one", false, 0xA0, 0xE1},
        {"A goes down anew", true, 0x41, 0x04},
    };
    // Press returns the key code it adds to the held set, or 0. Release returns the code it
    // removes, or 0. The steps share this one check, so each result depends on the steps before
    // it. For example, releasing 0xA0 removes 0xE1, which the generic 0x10 added.
    KeyCheck check;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.press ? check.Press(step.virtualKey) : check.Release(step.virtualKey), step.change);
    }
}

// X11 key codes: the input-event code plus 8.
constexpr quint32 kX11A = 30 + 8;
constexpr quint32 kX11LeftShift = 42 + 8;
constexpr quint32 kX11VolumeUp = 115 + 8;

// The event carries only the native scan code, with the Qt key and native virtual key left at 0.
// The input under test must therefore go by the scan code.
QKeyEvent KeyEvent(QEvent::Type type, quint32 nativeScanCode, bool autoRepeat = false)
{
    return QKeyEvent(type, 0, Qt::NoModifier, nativeScanCode, 0, 0, QString(), autoRepeat);
}

// Each held key is formatted as name=code in hex, so code 0x04 named A reads "A=4". This keeps
// failure messages and list comparisons readable.
QStringList Listed(const CKeyTestCtrl& list)
{
    QStringList names;
    for (const CKeyTestCtrl::HeldKey& key : list.Keys())
        names << QStringLiteral("%1=%2").arg(key.name).arg(key.code, 0, 16);
    return names;
}

// Each test in these fixtures runs while a test::ShippedEnglishTexts member is alive, and the
// names and texts it checks are looked up during that time.
class EnglishTextsTest : public ::testing::Test
{
protected:
    test::ShippedEnglishTexts m_texts;
};

class KeyCheckInputTest : public EnglishTextsTest
{
protected:
    // The list is declared first, so it is built before the input that keeps its address and
    // destroyed after it.
    CKeyTestCtrl m_list{115, nullptr};
    KeyCheckInput m_input{&m_list};
};

TEST_F(KeyCheckInputTest, KeysAreListedInTheOrderTheyWentDownAndLeaveWhenTheyComeUp)
{
    m_input.Listen(true);
    m_input.TakeKeyEvent(KeyEvent(QEvent::KeyPress, kX11A));
    m_input.TakeKeyEvent(KeyEvent(QEvent::KeyPress, kX11LeftShift));
    m_input.TakeKeyEvent(KeyEvent(QEvent::KeyPress, kX11A, true));
    m_input.TakeKeyEvent(KeyEvent(QEvent::KeyPress, kX11VolumeUp));
    // Besides this zero code, the auto-repeated A above is not listed a second time either, which
    // leaves three entries.
    m_input.TakeKeyEvent(KeyEvent(QEvent::KeyPress, 0)); // no native code: not a key we know
    ASSERT_EQ(m_list.Keys().size(), 3u) << Listed(m_list).join(u' ').toStdString();
    EXPECT_EQ(m_list.Keys()[0].name, QStringLiteral("A"));
    EXPECT_EQ(m_list.Keys()[1].code, 0xE1);
    EXPECT_FALSE(m_list.Keys()[2].name.isEmpty()) << "a media key has no key name; it shows its label";

    m_input.TakeKeyEvent(KeyEvent(QEvent::KeyRelease, kX11A));
    ASSERT_EQ(m_list.Keys().size(), 2u);
    EXPECT_EQ(m_list.Keys()[0].code, 0xE1);
}

TEST_F(KeyCheckInputTest, LeavingThePageEmptiesTheListButAKeyHeldMeanwhileComesBackOnlyWhenPressedAnew)
{
    m_input.Listen(true);
    m_input.TakeKeyEvent(KeyEvent(QEvent::KeyPress, kX11LeftShift));
    m_input.Listen(false);
    EXPECT_TRUE(m_list.Keys().empty());

    m_input.Listen(true);
    // An auto-repeat of a key held across Listen(false) does not list it. Only a release followed
    // by a fresh press brings it back.
    m_input.TakeKeyEvent(KeyEvent(QEvent::KeyPress, kX11LeftShift, true));
    EXPECT_TRUE(m_list.Keys().empty()) << "still held from before";
    m_input.TakeKeyEvent(KeyEvent(QEvent::KeyRelease, kX11LeftShift));
    m_input.TakeKeyEvent(KeyEvent(QEvent::KeyPress, kX11LeftShift));
    EXPECT_EQ(Listed(m_list), QStringList{QStringLiteral("Shift=e1")});
}

TEST_F(KeyCheckInputTest, OnlyAListeningCheckSeesTheProgramsKeysAndLosingTheKeyboardForgetsThem)
{
    // The input is never given these events directly. They go to an unrelated widget, so the input
    // sees them only through whatever it watches at application level, and only while listening.
    QWidget elsewhere; // any widget of the program
    auto send = [&](QEvent::Type type, quint32 code) {
        QKeyEvent event = KeyEvent(type, code);
        QApplication::sendEvent(&elsewhere, &event);
    };
    send(QEvent::KeyPress, kX11A);
    EXPECT_TRUE(m_list.Keys().empty()) << "not listening";

    m_input.Listen(true);
    send(QEvent::KeyPress, kX11A);
    EXPECT_EQ(Listed(m_list), QStringList{QStringLiteral("A=4")});

    // Another program's window took the keyboard: a key released there is never seen here.
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    // The application going inactive empties the list. Any key held then counts as released, so
    // the next press lists it again.
    QApplication::sendEvent(qApp, &inactive);
    EXPECT_TRUE(m_list.Keys().empty());
    send(QEvent::KeyPress, kX11A);
    EXPECT_EQ(Listed(m_list), QStringList{QStringLiteral("A=4")}) << "listed again: it was forgotten";

    m_input.Listen(false);
    // This release arrives while not listening, so A stays held in the check and the press after
    // Listen(true) lists nothing.
    send(QEvent::KeyRelease, kX11A);
    m_input.Listen(true);
    send(QEvent::KeyPress, kX11A);
    EXPECT_TRUE(m_list.Keys().empty()) << "the release went unseen while not listening";
}

using AdvancedKeyTipsTest = EnglishTextsTest;

TEST_F(AdvancedKeyTipsTest, TheHelpWindowShowsTheKindsTitleAndItsThreeParagraphs)
{
    struct Case
    {
        int kind;
        int title;
        int bodyFirst;
    };
    const Case cases[] = {
        {assignment_kind::kDks, text_id::kHelpTitleDks, text_id::kHelpBodyDksFirst},
        {assignment_kind::kMt, text_id::kHelpTitleMt, text_id::kHelpBodyMtFirst},
        {assignment_kind::kTgl, text_id::kHelpTitleTgl, text_id::kHelpBodyTglFirst},
        {assignment_kind::kRs, 0, 0},
        {assignment_kind::kSocd, 0, 0},
        {assignment_kind::kOks, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Kinds without help give an empty title, and HasAdvancedKeyTips agrees with whether a
        // title is expected.
        const AdvancedKeyTips tips = AdvancedKeyTipsOf(c.kind);
        EXPECT_EQ(HasAdvancedKeyTips(c.kind), c.title != 0);
        if (c.title == 0) {
            EXPECT_TRUE(tips.title.isEmpty());
            continue;
        }
        EXPECT_EQ(tips.title, GetText(c.title));
        // The body joins three consecutive text ids. The first separator is " \n\n " and the
        // second is "\n\n ", and the expectation holds each exactly.
        EXPECT_EQ(tips.body, GetText(c.bodyFirst) + QStringLiteral(" \n\n ") + GetText(c.bodyFirst + 1) +
                                 QStringLiteral("\n\n ") + GetText(c.bodyFirst + 2));
    }

    CustomKeyDKSTipsDlg dialog(nullptr, AdvancedKeyTipsOf(assignment_kind::kMt));
    // The zero-delay timer fires only once ShowModal's loop runs. It then sends the OK
    // notification; without it, ShowModal would wait for a user.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.DispatchNotification({advanced_tips_id::kOk, 0, 0, QString()});
    });
    EXPECT_EQ(dialog.ShowModal(), kModalOk) << "OK closes the help";
}

} // namespace
} // namespace kx
