// The key assignment page: keys and layers, presets, its profile box and profile files.
#include "app/pages/custom_key_page.h"

#include "app/keyboard_dlg.h"
#include "app/ui/tab_controls.h"

namespace kx {

void CustomKeyPage::InitUI(MTabLayout& layout)
{
    // The keyboard picture fills the page until the page's own controls arrive.
    Window().CreateControl(QStringLiteral("KeyboardCtrl"), 0, QRect(0, 0, 1552, 420), &layout);
}

bool CustomKeyPage::OwnsControl(int id) const
{
    return IdInRanges(
        id, {{85, 85}, {86, 90}, {91, 93}, {95, 97}, {102, 102}, {106, 108}, {111, 111}, {120, 120}});
}

void CustomKeyPage::OnMessage(int, int, int, const QString&)
{
}

} // namespace kx
