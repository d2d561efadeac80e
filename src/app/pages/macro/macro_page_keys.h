// The macro page's hold on the keyboard: while it records a macro or the insert panel's key field
// takes a key, the window holds the keyboard and a filter hands every key event here, so keys the
// desktop would take reach the page too. The page owns one and gives it what it needs.
#pragma once

#include "features/macros/macro_recorder.h"

#include <QString>
#include <functional>
#include <memory>

class QKeyEvent;
class QWidget;

namespace kx {

class MEdit;

// What the page is doing with the keyboard's keys.
enum class MacroKeyState
{
    Idle = 0,
    Recording = 1,
    Capturing = 2, // the insert panel's key field takes one key
};

class MacroKeyTaker
{
public:
    // window: the window that holds the keyboard meanwhile; recorded: every key event while
    // recording.
    MacroKeyTaker(std::function<QWidget&()> window, std::function<void(const RecordedKey&)> recorded);
    ~MacroKeyTaker();
    MacroKeyTaker(const MacroKeyTaker&) = delete;
    MacroKeyTaker& operator=(const MacroKeyTaker&) = delete;

    MacroKeyState State() const { return m_state; }
    // The insert panel's key field, which shows the key taken; null until the page has it.
    void SetKeyField(MEdit* field) { m_keyField = field; }

    // From idle only; the recording's keys go to the page's recorded function.
    void StartRecording();
    void StopRecording();
    // The key field starts or stops taking a key.
    void StartCapture();
    void EndCapture();
    // The key taken for the field: its value (0 when none) and label.
    int CapturedValue() const { return m_capturedValue; }
    const QString& CapturedLabel() const { return m_capturedLabel; }
    // The field empty again, no key taken.
    void ClearCapture();

    // A key event the filter caught (or a test hands it); true when it was taken.
    bool TakeKeyEvent(const QKeyEvent& event);
    // A mouse press the filter saw while the keyboard is held: outside the key field it ends
    // taking a key.
    void PressedWhileGrabbing(const QWidget& target);

private:
    class KeyFilter;

    void GrabKeys(bool on);

    std::function<QWidget&()> m_window;
    std::function<void(const RecordedKey&)> m_recorded;
    std::unique_ptr<KeyFilter> m_filter;
    MEdit* m_keyField = nullptr;
    MacroKeyState m_state = MacroKeyState::Idle;
    int m_capturedValue = 0;
    QString m_capturedLabel;
};

} // namespace kx
