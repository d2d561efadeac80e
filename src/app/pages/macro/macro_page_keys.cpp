// The macro page's hold on the keyboard: recording a macro and capturing one key for the key
// field, with the window holding the keyboard meanwhile so keys the desktop would take reach the
// page too.
#include "app/pages/macro/macro_page_keys.h"

#include "gui/widgets/text_controls.h"

#include <QApplication>
#include <QKeyEvent>

namespace kx {

// Catches key events for the whole program while the page records or captures a key: they
// reach the page and no widget.
class MacroKeyTaker::KeyFilter final : public QObject
{
public:
    explicit KeyFilter(MacroKeyTaker& taker) : m_taker(taker) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            m_taker.TakeKeyEvent(*static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::MouseButtonPress:
            // Our buttons and lists take no focus, so the key field would keep it: a press
            // anywhere else is what ends taking a key.
            if (auto* widget = qobject_cast<QWidget*>(watched))
                m_taker.PressedWhileGrabbing(*widget);
            return false;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    MacroKeyTaker& m_taker;
};

MacroKeyTaker::MacroKeyTaker(std::function<QWidget&()> window,
                             std::function<void(const RecordedKey&)> recorded)
    : m_window(std::move(window)), m_recorded(std::move(recorded)),
      m_filter(std::make_unique<KeyFilter>(*this))
{
}

MacroKeyTaker::~MacroKeyTaker()
{
    GrabKeys(false);
}

void MacroKeyTaker::StartRecording()
{
    if (m_state != MacroKeyState::Idle)
        return;
    m_state = MacroKeyState::Recording;
    GrabKeys(true);
}

void MacroKeyTaker::StopRecording()
{
    if (m_state != MacroKeyState::Recording)
        return;
    GrabKeys(false);
    m_state = MacroKeyState::Idle;
}

void MacroKeyTaker::StartCapture()
{
    if (m_state != MacroKeyState::Idle)
        return;
    if (m_keyField != nullptr)
        m_keyField->SetTitle(QString());
    m_capturedValue = 0;
    m_state = MacroKeyState::Capturing;
    GrabKeys(true);
}

void MacroKeyTaker::EndCapture()
{
    if (m_state != MacroKeyState::Capturing)
        return;
    GrabKeys(false);
    m_state = MacroKeyState::Idle;
    // A later click into the field must start taking a key again.
    if (m_keyField != nullptr && m_keyField->hasFocus())
        m_keyField->clearFocus();
}

void MacroKeyTaker::ClearCapture()
{
    if (m_keyField != nullptr)
        m_keyField->SetTitle(QString());
    m_capturedValue = 0;
}

void MacroKeyTaker::PressedWhileGrabbing(const QWidget& target)
{
    if (m_state != MacroKeyState::Capturing || m_keyField == nullptr)
        return;
    if (&target == m_keyField || m_keyField->isAncestorOf(&target))
        return;
    EndCapture();
}

void MacroKeyTaker::GrabKeys(bool on)
{
    QWidget& window = m_window();
    if (on) {
        qApp->installEventFilter(m_filter.get());
        // Keys the desktop would take (Alt+Tab, the Windows key) come to the window too.
        window.grabKeyboard();
    } else {
        qApp->removeEventFilter(m_filter.get());
        window.releaseKeyboard();
    }
}

bool MacroKeyTaker::TakeKeyEvent(const QKeyEvent& event)
{
    const bool pressed = event.type() == QEvent::KeyPress;
    const RecordedKey key =
        RecordedKeyOfScanCode(event.nativeScanCode(), pressed, event.timestamp(), event.isAutoRepeat());
    if (m_state == MacroKeyState::Capturing) {
        if (key.value != 0 && !key.autoRepeat) {
            m_capturedValue = key.value;
            m_capturedLabel = key.label;
            if (m_keyField != nullptr)
                m_keyField->SetTitle(key.label);
        }
        return true;
    }
    if (m_state != MacroKeyState::Recording)
        return false;
    if (m_recorded)
        m_recorded(key);
    return true;
}

} // namespace kx
