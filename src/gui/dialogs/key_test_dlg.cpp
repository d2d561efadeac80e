// The key test window.
#include "gui/dialogs/key_test_dlg.h"

#include "gui/dialogs/keyboard_test_ctrl.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/text_controls.h"
#include "keyboard/scan_code_table.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kx {

namespace {

constexpr int kTitleHeight = 50;
constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 30;

} // namespace

// A scan code with no entry gives a default KeyTestKey whose code is 0, which TakeKeyEvent treats
// as nothing to mark. Consumer-page keys get kKeyTestConsumerBase added so they match the
// picture's media items: consumer usage 0xE2 becomes 0x100E2, while keyboard usage 226 stays 226.
KeyTestKey KeyTestKeyOfScanCode(quint32 nativeScanCode)
{
    KeyTestKey key;
    const ScanCodeKey* found = KeyOfNativeScanCode(nativeScanCode);
    if (found == nullptr)
        return key;
    key.code = found->consumer ? kKeyTestConsumerBase + found->usage : found->usage;
    key.name = QString::fromUtf8(found->label);
    key.usage = found->usage;
    key.virtualKey = found->virtualKey;
    return key;
}

KeyTestDlg::KeyTestDlg(QWidget* owner)
{
    Create(owner, QString::fromLatin1(kKeyTestDlgClassName), QRect(0, 0, kWidth, kHeight),
           QString::fromLatin1(kKeyTestDlgClassName));
    SetBackColor(QColor(247, 247, 247));
    EnableWndDrag(false);
}

KeyTestDlg::~KeyTestDlg()
{
    // Grab is a no-op when nothing is held, so this only lets go of a grab still taken when the
    // dialog is destroyed.
    Grab(false);
}

void KeyTestDlg::InitUI()
{
    // The title bar is painted by the window itself (paintEvent).
    if (auto* title = dynamic_cast<MText*>(
            CreateControl(QStringLiteral("MText"), key_test_id::kTitle, QRect(0, 0, kWidth, kTitleHeight)))) {
        title->SetTitle(GetText(text_id::kKeyTestTitle));
        title->SetFont(QString(), 20);
        title->SetAlignment(Qt::AlignHCenter);
        title->SetTextColor(QColor(255, 255, 255));
    }
    // The picture fills the area through a zero-margin layout, so it resizes with the area and
    // scales its design units to it.
    if (MControl* area = CreateArea(key_test_id::kPicture, QRect(50, 70, kWidth - 100, 470))) {
        auto* layout = new QVBoxLayout(area->Widget());
        layout->setContentsMargins(0, 0, 0, 0);
        m_picture = new KeyboardTestCtrl(area->Widget());
        layout->addWidget(m_picture);
        for (const KeyTestItem& item : FullSizeKeyTestItems())
            m_picture->AddItem(item);
    }
    if (auto* info = dynamic_cast<MText*>(
            CreateControl(QStringLiteral("MText"), key_test_id::kKeyInfo, QRect(50, 550, kWidth - 100, 40)))) {
        info->SetTitle(GetText(text_id::kKeyTestHint));
        info->SetTextColor(QColor(100, 100, 100));
    }
    // Buttons sit 20 units above the bottom edge, 20 units either side of the centre: with 1400 x
    // 650 the top is 650 - 20 - 30 = 600, reset spans 530 to 660 and close 720 to 850.
    const int top = kHeight - 20 - kButtonHeight;
    const int centre = kWidth / 2;
    if (auto* reset = dynamic_cast<MButton*>(CreateControl(
            QStringLiteral("MButton"), key_test_id::kReset, QRect(centre - 20 - kButtonWidth, top, kButtonWidth, kButtonHeight)))) {
        reset->SetTitle(GetText(text_id::kButtonReset));
        reset->SetImage(QStringLiteral("img_button.png"));
        // The buttons never take focus, so focus stays off them while keys are under test.
        reset->setFocusPolicy(Qt::NoFocus);
    }
    if (auto* close = dynamic_cast<MButton*>(CreateControl(QStringLiteral("MButton"), key_test_id::kClose,
                                                           QRect(centre + 20, top, kButtonWidth, kButtonHeight)))) {
        close->SetTitle(GetText(text_id::kButtonClose));
        close->SetImage(QStringLiteral("img_button.png"));
        close->setFocusPolicy(Qt::NoFocus);
    }
    // An application-wide filter sees key events meant for any widget before they arrive;
    // eventFilter decides which of them it keeps.
    qApp->installEventFilter(this);
}

void KeyTestDlg::OnMessage(int id, int code, int, const QString&)
{
    // Only activation notices act; other notices from the controls are ignored.
    if (code != kNotifyActivated)
        return;
    if (id == key_test_id::kReset && m_picture != nullptr)
        m_picture->ResetKeyState();
    if (id == key_test_id::kClose) {
        // The keyboard is let go before DoOK ends the modal run, so it is free once the call
        // returns.
        Grab(false);
        DoOK();
    }
}

QString KeyTestDlg::KeyInfoText() const
{
    auto* info = GetControlAs<MText>(key_test_id::kKeyInfo);
    return info != nullptr ? info->GetTitle() : QString();
}

bool KeyTestDlg::TakeKeyEvent(const QKeyEvent& event)
{
    // Presses and releases both come here; a held or auto-repeated key is marked Held, and the
    // info line shows usage and virtual key as at least two hex digits, e.g. usage 4 as "04".
    const KeyTestKey key = KeyTestKeyOfScanCode(event.nativeScanCode());
    if (key.code == 0 || m_picture == nullptr)
        return true; // unknown keys are swallowed too while the window is in front
    const bool down = event.type() == QEvent::KeyPress;
    // A code the picture lacks changes nothing, since SetKeyState only marks matching items.
    m_picture->SetKeyState(key.code, down ? KeyTestState::Held : KeyTestState::Released);
    if (auto* info = GetControlAs<MText>(key_test_id::kKeyInfo))
        info->SetTitle(GetText(text_id::kKeyTestKeyInfo)
                           .arg(key.name)
                           .arg(key.usage, 2, 16, QLatin1Char('0'))
                           .arg(key.virtualKey, 2, 16, QLatin1Char('0')));
    return true;
}

void KeyTestDlg::paintEvent(QPaintEvent* event)
{
    MDialog::paintEvent(event);
    QPainter painter(this);
    // The dark bar is filled after the base paint, over the top kTitleHeight units scaled; the
    // white title is a child control and so is painted above it.
    painter.fillRect(QRect(0, 0, width(), Manager::Scaled(kTitleHeight)), QColor(63, 68, 64));
}

bool KeyTestDlg::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride is included so a key that would fire a shortcut is caught as well.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
                     event->type() == QEvent::ShortcutOverride;
    // Only key events while this window is visible and active are kept; everything else goes to
    // the base filter.
    if (!key || !isVisible() || !isActiveWindow())
        return MDialog::eventFilter(watched, event);
    // Every key goes to the picture and no further: no focus moves, no shortcut fires.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override asks Qt to deliver the key as an ordinary key event rather than a
        // shortcut; returning true stops the override itself.
        event->accept();
        return true;
    }
    // Taken where it is first seen (the window, or the widget a test sends it to) and swallowed
    // there, so it is marked once and goes no further.
    TakeKeyEvent(*static_cast<QKeyEvent*>(event));
    return true;
}

void KeyTestDlg::Grab(bool on)
{
    // m_grabbing makes repeated calls from show, hide, activation, close and the destructor
    // harmless: each grab or release happens once.
    if (on == m_grabbing)
        return;
    m_grabbing = on;
    if (on)
        grabKeyboard();
    else
        releaseKeyboard();
}

void KeyTestDlg::showEvent(QShowEvent* event)
{
    MDialog::showEvent(event);
    // The grab starts only after the base has shown the window.
    Grab(true);
}

void KeyTestDlg::hideEvent(QHideEvent* event)
{
    // Released before the base hides the window, so the keyboard is never held by a hidden window.
    Grab(false);
    MDialog::hideEvent(event);
}

void KeyTestDlg::changeEvent(QEvent* event)
{
    // The keyboard is held only while this window is in front.
    if (event->type() == QEvent::ActivationChange)
        Grab(isVisible() && isActiveWindow());
    MDialog::changeEvent(event);
}

int ShowKeyTestDlg(QWidget* owner)
{
    // The dialog lives on the stack for the modal run only; its destructor drops any grab left
    // over, and ShowModal's result is passed back.
    KeyTestDlg dialog(owner);
    dialog.CenterWindow(owner);
    return dialog.ShowModal();
}

} // namespace kx
