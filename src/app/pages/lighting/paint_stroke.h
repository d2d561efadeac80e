// Painting on the keyboard picture: while it is armed, pressing on a key and dragging across
// others reports each key the pointer enters once, then the end of the stroke. Presses on empty
// space go to the picture as before (its rubber band still selects keys).
#pragma once

#include <QObject>
#include <functional>
#include <set>

namespace kx {

class KeyboardCtrl;

class PaintStroke final : public QObject
{
public:
    PaintStroke(KeyboardCtrl& picture, std::function<void(int keyCode)> onKey, std::function<void()> onEnd);
    ~PaintStroke() override;

    void SetArmed(bool armed) { m_armed = armed; }
    bool Armed() const { return m_armed; }
    bool InStroke() const { return m_inStroke; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Touch(int index);

    KeyboardCtrl& m_picture;
    std::function<void(int)> m_onKey;
    std::function<void()> m_onEnd;
    bool m_armed = false;
    bool m_inStroke = false;
    std::set<int> m_touched; // key indexes of this stroke
};

} // namespace kx
