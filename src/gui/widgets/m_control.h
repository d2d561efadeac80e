// The base of every control: numeric id, place in design units, notifications to its dialog.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

namespace kx {

class MDialog;

// Notification codes carried with every control event.
enum NotifyCode : int
{
    kNotifyChanged = 1,   // value changes while the user is still acting (dragging, typing)
    kNotifyActivated = 2, // the user's action is complete: click, choice, release
    kNotifyDoubleClick = 3,
};

// One control event as the owning dialog receives it.
struct Notification
{
    int id = 0;
    int code = 0;
    int value = 0;
    QString text;
};

// Font styles for SetFont, combinable.
enum FontStyle : int
{
    kFontRegular = 0,
    kFontBold = 1,
    kFontItalic = 2,
};

class MControl
{
public:
    MControl(QWidget* widget, int id);
    virtual ~MControl() = default;
    MControl(const MControl&) = delete;
    MControl& operator=(const MControl&) = delete;

    int GetId() const { return m_id; }
    QWidget* Widget() const { return m_widget; }
    // The kind name the control was created by ("MButton", ...).
    const QString& Kind() const { return m_kind; }
    void SetKind(const QString& kind) { m_kind = kind; }

    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    // Place in the parent, in design units (scaled to pixels by the user-interface scale).
    void SetRect(const QRect& designRect);
    QRect GetRect() const { return m_rect; }
    void SetTooltip(const QString& text);
    QString GetTooltip() const;
    void UpdateControl();
    // Lets the control animate on the dialog's SetMTimer tick.
    void AddMTimer(bool enabled = true);
    bool WantsMTimer() const { return m_wantsTick; }
    virtual void OnMTimer() {}

    void SetOwner(MDialog* owner) { m_owner = owner; }
    MDialog* Owner() const { return m_owner; }

protected:
    // Hands an event to the owning dialog (nothing happens without one).
    void Notify(int code, int value, const QString& text = {});

private:
    QWidget* m_widget;
    int m_id;
    QString m_kind;
    QRect m_rect;
    MDialog* m_owner = nullptr;
    bool m_wantsTick = false;
};

// A control that shows a title text.
class MControlFont : public MControl
{
public:
    using MControl::MControl;

    virtual void SetTitle(const QString& title);
    virtual QString GetTitle() const { return m_title; }
    // face empty keeps the program's font family; size in design pixels.
    void SetFont(const QString& face, int size, int style = kFontRegular);
    void SetAlignment(Qt::Alignment horizontal);
    void SetVAlignment(Qt::Alignment vertical);
    Qt::Alignment Alignment() const { return m_hAlign | m_vAlign; }
    void SetTextColor(const QColor& colour);
    QColor TextColor() const;

protected:
    QString m_title;
    Qt::Alignment m_hAlign = Qt::AlignLeft;
    Qt::Alignment m_vAlign = Qt::AlignVCenter;
    bool m_hasTextColor = false;
    QRgb m_textColor = 0;
};

} // namespace kx
