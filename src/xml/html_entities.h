// The HTML 4 named character entities accepted in attribute values (files from other tools use them).
#pragma once

#include <QStringView>
#include <span>

namespace kx {

struct HtmlEntity
{
    const char* name;
    char16_t character;
};

// All 252 entities of HTML 4.
std::span<const HtmlEntity> HtmlEntities();

// The character an entity name stands for, or 0. The name is tried as written first, then with
// A–Z folded to lower case ("&AMP;", "&Eacute;" and "&EACUTE;" all resolve). Names longer
// than kMaxEntityNameLength never match.
constexpr qsizetype kMaxEntityNameLength = 9;
char16_t LookupHtmlEntity(QStringView name);

} // namespace kx
