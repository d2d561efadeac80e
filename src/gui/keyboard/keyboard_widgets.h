// Puts the keyboard widgets into the control factory in place of their stand-ins.
#pragma once

#include <QStringList>

namespace kx {

// Registers "KeyboardCtrl", "KeyLayerCtrl", "KeyTypeTab", "KeyFuncControl", "KeyFuncControl2"
// and "KeyValueList2" with the control factory. Call once at start-up, before any page is built.
void RegisterKeyboardWidgets();

// The kinds RegisterKeyboardWidgets provides.
const QStringList& KeyboardWidgetKinds();

} // namespace kx
