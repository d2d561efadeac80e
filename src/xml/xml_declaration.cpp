// Finding the encoding a document names for itself.
#include "xml/xml_declaration.h"

#include "xml/xml_attributes.h"

namespace kx {
namespace {

QStringView AttributeValue(QStringView region, const XmlAttributeSpan& span)
{
    return region.mid(span.valueBegin, span.valueLength);
}

} // namespace

QString XmlDeclarationEncoding(QStringView text)
{
    qsizetype s = 0;
    // Any run of white space or U+FEFF characters before the declaration is skipped.
    while (s < text.size() && (IsXmlSpace(text[s]) || text[s] == QChar(0xFEFF)))
        ++s;
    // The size check guarantees that text[s + 5] exists for the test below.
    if (!text.mid(s).startsWith(u"<?xml") || s + 5 >= text.size())
        return {};
    const QChar after = text[s + 5];
    // This rejects names that only begin with "xml", such as "<?xml-stylesheet".
    if (!IsXmlSpace(after) && after != u'?')
        return {};
    const qsizetype end = text.indexOf(u"?>", s + 5);
    if (end < 0)
        return {};
    // For `<?xml version="1.0" encoding="UTF-8"?>`, the region is ` version="1.0"
    // encoding="UTF-8"`.
    const QStringView region = text.mid(s + 5, end - (s + 5));
    const auto span = FindAttribute(region, u"encoding");
    if (!span || !span->hasValue)
        return {};
    return AttributeValue(region, *span).trimmed().toString();
}

QString HtmlMetaCharset(QStringView text)
{
    qsizetype from = 0;
    while (true) {
        // The search is case-insensitive, and each candidate that fails a check resumes the search
        // just after its "<meta".
        const qsizetype s = text.indexOf(u"<meta", from, Qt::CaseInsensitive);
        if (s < 0)
            return {};
        from = s + 5;
        if (from < text.size() && IsNameChar(text[from]))
            continue; // "<metadata" and the like
        qsizetype end = text.indexOf(u'>', from);
        // An unclosed tag runs to the end of text.
        if (end < 0)
            end = text.size();
        const QStringView region = text.mid(from, end - from);
        const auto httpEquiv = FindAttribute(region, u"http-equiv", Qt::CaseInsensitive);
        if (!httpEquiv ||
            AttributeValue(region, *httpEquiv).trimmed().compare(u"Content-Type", Qt::CaseInsensitive) != 0)
            continue;
        const auto content = FindAttribute(region, u"content", Qt::CaseInsensitive);
        if (!content)
            continue;
        const QStringView value = AttributeValue(region, *content);
        const qsizetype at = value.indexOf(u"charset=", 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        // The value starts after the 8 characters of "charset=" and ends at ";", at white space or
        // at the end of content.
        qsizetype i = at + 8;
        qsizetype stop = i;
        while (stop < value.size() && value[stop] != u';' && !IsXmlSpace(value[stop]))
            ++stop;
        // Stray quotes around the charset are removed. If the result is empty, the search goes on
        // to the next meta element.
        const QString charset = value.mid(i, stop - i).toString().remove(u'"').remove(u'\'');
        if (!charset.isEmpty())
            return charset;
    }
}

} // namespace kx
