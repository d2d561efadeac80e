// Registration of the keyboard widgets with the control factory.
#include "gui/keyboard/keyboard_widgets.h"

#include "gui/keyboard/c_key_test_ctrl.h"
#include "gui/keyboard/key_func_control.h"
#include "gui/keyboard/key_layer_ctrl.h"
#include "gui/keyboard/key_stroke_ctrl.h"
#include "gui/keyboard/key_type_tab.h"
#include "gui/keyboard/key_value_list.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/widgets/control_factory.h"

namespace kx {

namespace {

// One factory per widget type: it builds a T from the control id and parent and hands it back as
// an MControl*, so every type fits the factory's one signature. T must therefore convert to
// MControl* and take (int, QWidget*).
template <class T> MControl* Make(int id, QWidget* parent)
{
    return new T(id, parent);
}

} // namespace

const QStringList& KeyboardWidgetKinds()
{
    // A function-local static is built on the first call, and every later call returns the same
    // list by reference. Its eight names match the eight registrations below one for one.
    static const QStringList kinds{QStringLiteral("KeyboardCtrl"),    QStringLiteral("KeyLayerCtrl"),
                                   QStringLiteral("KeyTypeTab"),      QStringLiteral("KeyFuncControl"),
                                   QStringLiteral("KeyFuncControl2"), QStringLiteral("KeyValueList2"),
                                   QStringLiteral("KeyStrokeCtrl"),   QStringLiteral("CKeyTestCtrl")};
    return kinds;
}

// Each kind name is tied to the factory for its type. A name added here should also go into
// KeyboardWidgetKinds, which lists the same kinds.
void RegisterKeyboardWidgets()
{
    RegisterControlKind(QStringLiteral("KeyboardCtrl"), &Make<KeyboardCtrl>);
    RegisterControlKind(QStringLiteral("KeyLayerCtrl"), &Make<KeyLayerCtrl>);
    RegisterControlKind(QStringLiteral("KeyTypeTab"), &Make<KeyTypeTab>);
    // The advanced-key editor's chooser is the same chooser under its own kind name.
    RegisterControlKind(QStringLiteral("KeyFuncControl"), &Make<KeyFuncControl>);
    // Both kind names build a KeyFuncControl.
    RegisterControlKind(QStringLiteral("KeyFuncControl2"), &Make<KeyFuncControl>);
    RegisterControlKind(QStringLiteral("KeyValueList2"), &Make<KeyValueList2>);
    RegisterControlKind(QStringLiteral("KeyStrokeCtrl"), &Make<KeyStrokeCtrl>);
    RegisterControlKind(QStringLiteral("CKeyTestCtrl"), &Make<CKeyTestCtrl>);
}

} // namespace kx
