// Key events to the key check's list.
#include "app/pages/advanced_key/key_check_input.h"

#include "gui/keyboard/c_key_test_ctrl.h"
#include "keyboard/key_name.h"
#include "keyboard/scan_code_table.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace kx {

KeyCheckInput::KeyCheckInput(CKeyTestCtrl* list) : m_list(list)
{
}

KeyCheckInput::~KeyCheckInput()
{
    // Removes the filter and clears the list if it was still listening.
    Listen(false);
}

void KeyCheckInput::Listen(bool on)
{
    // A call that repeats the current state does nothing, so the filter is never installed twice
    // or removed when absent.
    if (on == m_listening)
        return;
    m_listening = on;
    if (on) {
        QCoreApplication::instance()->installEventFilter(this);
        return;
    }
    // The application object may already be gone when this runs from the destructor; then only the
    // list is cleared.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
    if (m_list != nullptr)
        m_list->ClearList();
}

void KeyCheckInput::TakeKeyEvent(const QKeyEvent& event)
{
    // Events are matched by native scan code; unknown scan codes, or having no list, end here.
    const ScanCodeKey* key = KeyOfNativeScanCode(event.nativeScanCode());
    if (key == nullptr || m_list == nullptr)
        return;
    if (event.type() == QEvent::KeyRelease) {
        // The list changes only when the check returns a nonzero code: a release removes that
        // code, and a press adds it.
        if (const int code = m_check.Release(key->virtualKey); code != 0)
            m_list->RemoveKey(code);
        return;
    }
    if (const int code = m_check.Press(key->virtualKey); code != 0) {
        const QString name = KeyName(code);
        // Uses the key's name, or the scan table's label when the name is empty.
        m_list->AddKey(name.isEmpty() ? QString::fromLatin1(key->label) : name, code);
    }
}

void KeyCheckInput::KeyboardLost()
{
    // Once the application leaves the active state, releases may never arrive, so the held keys
    // are forgotten and the list is cleared.
    m_check.Forget();
    if (m_list != nullptr)
        m_list->ClearList();
}

bool KeyCheckInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // A key event travels up from the focus widget and passes here once for each widget it
        // visits; taking it again changes nothing.
        TakeKeyEvent(*static_cast<QKeyEvent*>(event));
        break;
    case QEvent::ApplicationStateChange:
        if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
            KeyboardLost();
        break;
    default:
        break;
    }
    // Returns the base result, so events still reach their receivers; the filter only watches.
    return QObject::eventFilter(watched, event);
}

} // namespace kx
