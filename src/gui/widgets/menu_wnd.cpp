// Pop-up menus over QMenu.
#include "gui/widgets/menu_wnd.h"

#include <QAction>
#include <QMenu>

namespace kx {

MenuWnd::MenuWnd() = default;

MenuWnd::~MenuWnd()
{
    delete m_menu;
}

// Fails when a menu already exists. The menu is a child of owner, and this object's destructor
// deletes it.
bool MenuWnd::Create(QWidget* owner)
{
    if (m_menu != nullptr)
        return false;
    m_menu = new QMenu(owner);
    // The title and object name are both set, so the menu can be found by either.
    m_menu->setWindowTitle(QString::fromLatin1(kMenuWindowTitle));
    m_menu->setObjectName(QString::fromLatin1(kMenuWindowTitle));
    return true;
}

// The first entry creates an unowned menu when Create was not called. The command id rides in the
// action's data, where TrackPopupMenu reads it back.
void MenuWnd::AddMenu(int commandId, const QString& text, bool enabled)
{
    if (m_menu == nullptr)
        Create(nullptr);
    QAction* action = m_menu->addAction(text);
    action->setData(commandId);
    action->setEnabled(enabled);
}

void MenuWnd::AddSeparator()
{
    if (m_menu != nullptr)
        m_menu->addSeparator();
}

// exec blocks in its own event loop until the menu closes. Because dismissal also returns 0, a
// command id of 0 cannot be told apart from no choice.
int MenuWnd::TrackPopupMenu(const QPoint& screenPos)
{
    if (m_menu == nullptr)
        return 0;
    const QAction* chosen = m_menu->exec(screenPos);
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

} // namespace kx
