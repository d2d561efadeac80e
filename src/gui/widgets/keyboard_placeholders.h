// Stand-ins for the keyboard kinds ("KeyboardCtrl", "KeyStrokeCtrl", ...) until their own widgets
// arrive: an empty panel that draws itself cleanly.
#pragma once

#include "gui/widgets/m_control.h"

#include <QWidget>

namespace kx {

class KeyboardPlaceholder : public QWidget, public MControl
{
    Q_OBJECT

public:
    KeyboardPlaceholder(int id, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The names of the keyboard kinds.
const QStringList& KeyboardKindNames();

} // namespace kx
