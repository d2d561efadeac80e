// The program's message box: a title, a message and one button (style 0) or two (style 4).
#pragma once

#include "gui/widgets/m_dialog.h"

namespace kx {

inline constexpr int kMessageBoxStyleOk = 0;
inline constexpr int kMessageBoxStyleOkCancel = 4;
inline constexpr char kMessageBoxClassName[] = "MessageBox";

// Control ids inside the box.
namespace message_box_id {
inline constexpr int kTitle = 31;
inline constexpr int kMessage = 32;
inline constexpr int kOk = 33;
inline constexpr int kCancel = 34;
} // namespace message_box_id

class CUIMessageBox : public MDialog
{
    Q_OBJECT

public:
    CUIMessageBox(const QString& message, const QString& title, int style, QWidget* owner);

    int Style() const { return m_style; }

protected:
    void InitUI() override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_message;
    QString m_title;
    int m_style;
};

// Shows a box modally over parent (may be null) and returns kModalOk when the OK button was
// pressed, kModalCancel for the cancel button or when the box was closed otherwise.
int ShowMessageBox(const QString& message, QWidget* parent, const QString& title, int style);

} // namespace kx
