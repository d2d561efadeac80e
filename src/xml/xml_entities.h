// Escaping attribute values for writing and replacing references when reading them.
#pragma once

#include <QString>
#include <QStringView>

namespace kx {

// "<", "&", ">", "'" and the double quote become "&lt;", "&amp;", "&gt;", "&apos;", "&quot;".
QString EscapeAttributeValue(QStringView value);

// Replaces the five XML entities, decimal and hexadecimal character references (code points
// above U+FFFF as a surrogate pair) and the HTML 4 named entities. A reference that is
// unknown or malformed (no ";", no digits, zero, a surrogate, beyond U+10FFFF) stays as written.
QString UnescapeAttributeValue(QStringView text);

} // namespace kx
