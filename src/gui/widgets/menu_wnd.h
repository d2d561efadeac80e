// Pop-up menus: entries with numeric command ids, shown at a point, returning the chosen id.
#pragma once

#include <QString>

class QMenu;
class QWidget;
class QPoint;

namespace kx {

// Window title of every pop-up menu, by which tool windows are found and closed.
inline constexpr char kMenuWindowTitle[] = "Menu Window";

class MenuWnd
{
public:
    MenuWnd();
    ~MenuWnd();
    MenuWnd(const MenuWnd&) = delete;
    MenuWnd& operator=(const MenuWnd&) = delete;

    bool Create(QWidget* owner);
    void AddMenu(int commandId, const QString& text, bool enabled = true);
    void AddSeparator();
    // Shows the menu at a screen point and waits; the chosen command id, 0 when dismissed.
    int TrackPopupMenu(const QPoint& screenPos);
    QMenu* Menu() const { return m_menu; }

private:
    QMenu* m_menu = nullptr;
};

} // namespace kx
