// "KeyFuncControl" / "KeyFuncControl2": the key chooser, a full-size ANSI board with modifier toggles.
#pragma once

#include "gui/keyboard/key_sprites.h"
#include "gui/widgets/m_control.h"
#include "keyboard/key_chooser.h"

#include <QWidget>
#include <optional>

namespace kx {

// Picking a key (a click) composes it with the toggled modifiers into a KeyChoice and notifies
// code 2 with the key code and the choice's label; the whole choice is read with GetKeyChoice.
// The "disable" button picks the disabling entry. A key can also be dragged onto a key of a
// keyboard picture. The toggles stay on after a pick so a run of combinations needs no re-clicks.
class KeyFuncControl : public QWidget, public MControlFont
{
    Q_OBJECT

public:
    KeyFuncControl(int id, QWidget* parent);

    // The last pick; nothing before the first.
    std::optional<KeyChoice> GetKeyChoice() const { return m_choice; }
    int GetModifiers() const { return m_modifiers; }
    void SetModifiers(int modifiers);
    // Text of the disable button and label of the disabling pick (a language text of the page).
    void SetDisableText(const QString& text);
    // Marks the key that the page's selected key holds now (0: none).
    void SetCurrentKey(int keyCode);

    // Where things are, in widget coordinates.
    QRectF KeyRectOnWidget(int keyCode) const;
    QRectF ModifierRect(int modifierBit) const;
    QRectF DisableRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRectF ToolbarRect() const;
    QRectF KeysArea() const;
    int KeyAt(const QPointF& point) const;
    KeyChoice ChoiceFor(int keyCode) const;
    void Pick(const KeyChoice& choice);
    void StartDrag(int keyCode);

    int m_modifiers = 0;
    QString m_disableText;
    std::optional<KeyChoice> m_choice;
    int m_currentKey = 0;
    int m_hoverKey = 0;
    int m_pressedKey = 0; // 0: none, -1: the disable button
    QPointF m_pressPoint;
    KeySprites m_keySprites;
};

} // namespace kx
