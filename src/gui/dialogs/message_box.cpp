// The message box with one or two buttons.
#include "gui/dialogs/message_box.h"

#include "gui/widgets/button_controls.h"
#include "gui/widgets/text_controls.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QKeyEvent>

namespace kx {

namespace {

// Box size in pixels; InitUI lays out every control from these two, so changing them moves the
// text and buttons with the edges.
constexpr int kWidth = 500;
constexpr int kHeight = 266;
constexpr int kTextSize = 16;
constexpr int kButtonTextSize = 14;

} // namespace

// Only stores the texts and the style; InitUI reads these stored values when it builds the
// controls.
CUIMessageBox::CUIMessageBox(const QString& message, const QString& title, int style, QWidget* owner)
    : m_message(message), m_title(title), m_style(style)
{
    // The window is created at the origin and is placed afterwards by CenterWindow in
    // ShowMessageBox.
    Create(owner, QString::fromLatin1(kMessageBoxClassName), QRect(0, 0, kWidth, kHeight),
           QString::fromLatin1(kMessageBoxClassName), true);
    SetLayeredWindow(true);
    LoadBKImage(QStringLiteral("bk_prompt.png"));
    EnableWndDrag(true);
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

void CUIMessageBox::InitUI()
{
    const int w = kWidth;
    const int h = kHeight;
    auto* title = dynamic_cast<MText*>(CreateControl(QStringLiteral("MText"), message_box_id::kTitle,
                                                     QRect(QPoint(20, 15), QPoint(w - 20, 40))));
    title->SetFont({}, kTextSize, kFontBold);
    title->SetAlignment(Qt::AlignHCenter);
    title->SetTextColor(Qt::white);
    title->SetTitle(m_title);

    // The message band is 60 pixels tall around the vertical middle: with h 266 it runs from y 103
    // to 163, and long text wraps inside it.
    auto* message =
        dynamic_cast<MText*>(CreateControl(QStringLiteral("MText"), message_box_id::kMessage,
                                           QRect(QPoint(20, h / 2 - 30), QPoint(w - 20, h / 2 + 30))));
    message->SetFont({}, kTextSize);
    message->SetAlignment(Qt::AlignHCenter);
    message->SetVAlignment(Qt::AlignVCenter);
    message->SetWordWrap(true);
    message->SetTextColor(Qt::white);
    message->SetTitle(m_message);

    // Primary buttons are drawn filled and secondary ones outlined; the caption is the language
    // text for textId.
    auto addButton = [this](int id, const QRect& place, int textId, bool primary) {
        auto* button = dynamic_cast<MButton*>(CreateControl(QStringLiteral("MButton"), id, place));
        button->SetLook(primary ? MButton::Look::Filled : MButton::Look::Outline);
        button->SetImage(QStringLiteral("button.png"), 4);
        button->SetFont({}, kButtonTextSize);
        button->SetTitle(GetText(textId));
    };
    // Rectangles given as (left, top) ... (right, bottom), as the box's layout is described.
    if (m_style == kMessageBoxStyleOk) {
        // Single button from x 100 to 400 and y 216 to 252, centred under the message.
        addButton(message_box_id::kOk, QRect(QPoint(100, h - 50), QPoint(w - 100, h - 14)),
                  text_id::kMessageBoxOk, true);
    } else if (m_style == kMessageBoxStyleOkCancel) {
        // Two buttons 100 pixels wide with a 40-pixel gap around the centre line: OK from x 130 to
        // 230, Cancel from 270 to 370. Any other style creates no button at all.
        addButton(message_box_id::kOk, QRect(QPoint(w / 2 - 120, h - 50), QPoint(w / 2 - 20, h - 14)),
                  text_id::kMessageBoxAccept, true);
        addButton(message_box_id::kCancel, QRect(QPoint(w / 2 + 20, h - 50), QPoint(w / 2 + 120, h - 14)),
                  text_id::kMessageBoxCancel, false);
    }
}

void CUIMessageBox::OnMessage(int id, int code, int, const QString&)
{
    // Only activation notifications end the box; other codes from the buttons are ignored.
    if (code != kNotifyActivated)
        return;
    if (id == message_box_id::kOk)
        DoOK();
    else if (id == message_box_id::kCancel)
        DoCancel();
}

void CUIMessageBox::keyPressEvent(QKeyEvent* event)
{
    // Escape always dismisses, so a box without buttons can never hold the program captive.
    if (event->key() == Qt::Key_Escape) {
        DoCancel();
        return;
    }
    // Enter confirms only when an OK button exists; every other key goes to the base dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        GetControl(message_box_id::kOk)) {
        DoOK();
        return;
    }
    MDialog::keyPressEvent(event);
}

int ShowMessageBox(const QString& message, QWidget* parent, const QString& title, int style)
{
    // The box lives on the stack and is destroyed once ShowModal has returned its result.
    CUIMessageBox box(message, title, style, parent);
    box.CenterWindow();
    box.raise();
    return box.ShowModal();
}

} // namespace kx
