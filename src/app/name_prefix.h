// Default names ("Profile 2", "New Macro 3") follow the language: their built-in prefix is
// replaced by the current language's word, the rest of the name is kept.
#pragma once

#include <QString>
#include <QStringList>

namespace kx {

// Prefixes that mark a default profile name.
QStringList DefaultProfilePrefixes();
// Prefixes that mark a default macro name.
QStringList DefaultMacroPrefixes();

// name with its leading prefix (the first of prefixes it begins with) replaced by replacement;
// other names are returned as they are.
QString ReplaceDefaultPrefix(const QString& name, const QStringList& prefixes, const QString& replacement);

} // namespace kx
