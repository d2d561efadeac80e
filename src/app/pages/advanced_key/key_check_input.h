// The key check's input: while it listens, every key going down or up in any of the program's
// windows updates the list of held keys. The events still go on to where they were going.
//
// The program sees keys only while one of its windows has the keyboard. A key released while
// another program's window had it would stay listed, so losing the keyboard empties the list
// and forgets the held keys.
#pragma once

#include "features/advanced/key_check.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;

namespace kx {

class CKeyTestCtrl;

class KeyCheckInput : public QObject
{
    Q_OBJECT

public:
    explicit KeyCheckInput(CKeyTestCtrl* list);
    ~KeyCheckInput() override;

    // Starts or ends listening (the page shown or left). Ending empties the list but keeps the
    // held keys: a key held across leaving the page is listed again only after it came up and
    // went down anew.
    void Listen(bool on);
    bool IsListening() const { return m_listening; }

    // One key event (the filter's, or a test's).
    void TakeKeyEvent(const QKeyEvent& event);
    // The program lost the keyboard.
    void KeyboardLost();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<CKeyTestCtrl> m_list;
    KeyCheck m_check;
    bool m_listening = false;
};

} // namespace kx
