// Escaping and unescaping of attribute values.
#include "xml/xml_entities.h"

#include "xml/html_entities.h"

namespace kx {
namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

int DigitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = 10 + u - u'a';
    else if (u >= u'A' && u <= u'F')
        v = 10 + u - u'A';
    // A digit that is too big for the base counts as no digit at all. For example, 'a' is 10 and
    // is rejected in base 10.
    return v < base ? v : -1;
}

bool IsAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

char16_t XmlEntity(QStringView name)
{
    if (name == u"lt")
        return u'<';
    if (name == u"gt")
        return u'>';
    if (name == u"amp")
        return u'&';
    if (name == u"quot")
        return u'"';
    if (name == u"apos")
        return u'\'';
    // 0 means "not one of the five". No entity maps to the NUL character, so 0 can serve as that
    // mark.
    return 0;
}

// A reference starting with "&#" at text[at]; the code point and the length of the whole
// reference, or 0 when it is malformed.
qsizetype ReadCharacterReference(QStringView text, qsizetype at, char32_t& codePoint)
{
    // at is the "&", so the digits begin two characters on, after "&#". For "&#x41;", base becomes
    // 16, the digits "41" give 0x41, and the result is 6.
    qsizetype i = at + 2;
    int base = 10;
    if (i < text.size() && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    }
    const qsizetype firstDigit = i;
    char32_t value = 0;
    bool tooLarge = false;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0)
            break;
        // Once the value passes U+10FFFF, it is no longer accumulated. It stays bounded and cannot
        // wrap around to a valid-looking code point.
        if (!tooLarge)
            value = value * base + char32_t(digit);
        if (value > kLastCodePoint)
            tooLarge = true; // keep walking the digits, the value no longer matters
    }
    // The reference is rejected if it has no digits, lacks a ";", is over range, is zero, or falls
    // in the surrogate range.
    if (i == firstDigit || i >= text.size() || text[i] != u';' || tooLarge || value == 0 ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return i + 1 - at;
}

// A named reference at text[at]; its character and the length of the whole reference, or 0.
qsizetype ReadNamedReference(QStringView text, qsizetype at, char16_t& character)
{
    qsizetype i = at + 1;
    // The loop may read one character past the maximum name length. This lets an over-long name be
    // detected and rejected rather than silently cut short.
    while (i < text.size() && i - (at + 1) <= kMaxEntityNameLength && IsAsciiAlnum(text[i]))
        ++i;
    const QStringView name = text.mid(at + 1, i - (at + 1));
    if (name.isEmpty() || name.size() > kMaxEntityNameLength || i >= text.size() || text[i] != u';')
        return 0;
    // The five XML entities are tried first, then the HTML table. Last comes "apos" in any letter
    // case, so for example "&APOS;" still gives a single quote.
    character = XmlEntity(name);
    if (character == 0)
        character = LookupHtmlEntity(name);
    if (character == 0 && name.compare(u"apos", Qt::CaseInsensitive) == 0)
        character = u'\'';
    return character != 0 ? i + 1 - at : 0;
}

} // namespace

QString EscapeAttributeValue(QStringView value)
{
    QString out;
    // The output is never shorter than the input, so the input size is reserved as a lower bound.
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'\'':
            out += QLatin1String("&apos;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString UnescapeAttributeValue(QStringView text)
{
    const qsizetype firstAmp = text.indexOf(u'&');
    // A value with no "&" needs no decoding and is returned as a copy.
    if (firstAmp < 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    out += text.left(firstAmp);
    qsizetype i = firstAmp;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        qsizetype used = 0;
        if (i + 1 < text.size() && text[i + 1] == u'#') {
            char32_t codePoint = 0;
            used = ReadCharacterReference(text, i, codePoint);
            if (used > 0) {
                // fromUcs4 gives two UTF-16 units, a surrogate pair, for a code point above
                // U+FFFF.
                const char32_t ucs4[1] = {codePoint};
                out += QString::fromUcs4(ucs4, 1);
            }
        } else {
            char16_t character = 0;
            used = ReadNamedReference(text, i, character);
            if (used > 0)
                out += QChar(character);
        }
        // Only the "&" itself is copied, and the scan goes on from the next character. This lets a
        // valid reference right after it still decode, so "&&amp;" becomes "&&".
        if (used == 0) {
            out += c; // left as written
            ++i;
        } else {
            i += used;
        }
    }
    return out;
}

} // namespace kx
