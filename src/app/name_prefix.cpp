// Re-labelling of default profile and macro names.
#include "app/name_prefix.h"

namespace kx {

QStringList DefaultProfilePrefixes()
{
    return {QStringLiteral("Profile"), QString::fromUtf16(u"配置方案")};
}

QStringList DefaultMacroPrefixes()
{
    return {QStringLiteral("New Macro"), QString::fromUtf16(u"新建宏")};
}

// Prefixes are tried in list order and the first match wins. Empty prefixes are skipped because
// every name starts with one. The match is not limited to whole words: with replacement "X",
// "Profile 2" becomes "X 2" and "Profiles" becomes "Xs".
QString ReplaceDefaultPrefix(const QString& name, const QStringList& prefixes, const QString& replacement)
{
    for (const QString& prefix : prefixes) {
        if (!prefix.isEmpty() && name.startsWith(prefix))
            return replacement + name.mid(prefix.size());
    }
    return name;
}

} // namespace kx
