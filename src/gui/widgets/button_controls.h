// Push-button kinds: "MButton", "MImageButton", "CImageButton", "CIconButton", "CTextButton".
#pragma once

#include "gui/widgets/m_control.h"

#include <QAbstractButton>

namespace kx {

// A push button drawn by the theme, or from a skin image when one is set and present. A click
// notifies code 2.
class MButton : public QAbstractButton, public MControlFont
{
    Q_OBJECT

public:
    enum class Look
    {
        Filled,
        Outline,
        Flat,
        Icon
    };

    MButton(int id, QWidget* parent, Look look = Look::Filled);

    void SetTitle(const QString& title) override;
    // A skin image with the button's states side by side (normal, hover, pressed, disabled), or a
    // single picture; drawn by the theme when the skin has no such image.
    void SetImage(const QString& skinFile, int stateCount = 1);
    // A small icon left of the text (CIconButton, CTextButton).
    void SetIcon(const QString& skinFile);
    void SetLook(Look look);
    // Stays pressed-looking while checked (tab-like buttons).
    void SetSelected(bool selected);
    bool IsSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void DrawFallbackGlyph(QPainter& painter, const QRectF& area) const;

    Look m_look;
    QString m_image;
    int m_stateCount = 1;
    QString m_icon;
    bool m_hovered = false;
    bool m_selected = false;
};

} // namespace kx
