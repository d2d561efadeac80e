// The key test: a full-size keyboard picture that shows the keys the PC receives, held and
// released, while the window keeps the keyboard to itself so the keys reach no other window.
#pragma once

#include "gui/widgets/m_dialog.h"

#include <QString>

class QKeyEvent;

namespace kx {

class KeyboardTestCtrl;

inline constexpr char kKeyTestDlgClassName[] = "KeyTestDlg";

namespace key_test_id {
inline constexpr int kTitleBar = 31;
inline constexpr int kTitle = 30;
inline constexpr int kPicture = 32;
inline constexpr int kReset = 33;
inline constexpr int kClose = 34;
inline constexpr int kKeyInfo = 35; // the last key's name, HID usage and virtual key
} // namespace key_test_id

// What the dialog makes of one key event: the picture's code (0: none), and the line it shows.
struct KeyTestKey
{
    int code = 0;
    QString name;
    int usage = 0;
    int virtualKey = 0;
};
KeyTestKey KeyTestKeyOfScanCode(quint32 nativeScanCode);

class KeyTestDlg : public MDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 650;

    explicit KeyTestDlg(QWidget* owner = nullptr);
    ~KeyTestDlg() override;

    KeyboardTestCtrl* Picture() const { return m_picture; }
    QString KeyInfoText() const;
    // Whether the window holds the keyboard now.
    bool GrabbingKeyboard() const { return m_grabbing; }

    // A key event the window received (or a test hands it); true when it was taken.
    bool TakeKeyEvent(const QKeyEvent& event);

protected:
    void InitUI() override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Grab(bool on);

    KeyboardTestCtrl* m_picture = nullptr;
    bool m_grabbing = false;
};

// Centred on the owner, modal until closed.
int ShowKeyTestDlg(QWidget* owner);

} // namespace kx
