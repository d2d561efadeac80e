// A page's keyboard picture over a lent model.
#include "app/pages/page_picture.h"

#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"
#include "keyboard/keyboard_model.h"

namespace kx {

KeyboardCtrl* CreatePagePicture(MDialog& dialog, MTabLayout& layout, const QRect& rect, KeyboardModel* model)
{
    auto* picture =
        dynamic_cast<KeyboardCtrl*>(dialog.CreateControl(QStringLiteral("KeyboardCtrl"), 0, rect, &layout));
    if (picture != nullptr && model != nullptr) {
        // Lent, not owned: the wiring keeps the model for the program's run.
        picture->SetModel(std::shared_ptr<KeyboardModel>(model, [](KeyboardModel*) {}));
    }
    return picture;
}

} // namespace kx
