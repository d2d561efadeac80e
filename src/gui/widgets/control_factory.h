// Creation of controls by kind name: the table of every kind the widget layer knows.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace kx {

class MControl;

using ControlCreator = MControl* (*)(int id, QWidget* parent);

// A new control of the kind inside parent; null for an unknown kind.
MControl* CreateControlOfKind(const QString& kind, int id, QWidget* parent);
// Adds or replaces a kind (the keyboard widgets register themselves this way).
void RegisterControlKind(const QString& kind, ControlCreator creator);
QStringList ControlKindNames();

} // namespace kx
