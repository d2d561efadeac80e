// The keyboard picture a page shows under its profile row, over a model the wiring lends (the
// layout loader fills it for the keyboard in use); without one the picture stays empty.
#pragma once

#include <QRect>

namespace kx {

class KeyboardCtrl;
class KeyboardModel;
class MDialog;
class MTabLayout;

KeyboardCtrl* CreatePagePicture(MDialog& dialog, MTabLayout& layout, const QRect& rect, KeyboardModel* model);

} // namespace kx
