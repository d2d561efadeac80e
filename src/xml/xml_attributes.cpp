// Names and attributes inside a tag.
#include "xml/xml_attributes.h"

namespace kx {

// Every unit from 0x80 up counts, surrogates included. ASCII digits, "-" and "." cannot start a
// name, although IsNameChar accepts them after the first character.
bool IsNameStartChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x80)
        return true;
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_' || u == u':';
}

// For example, "a:b c" gives 3 and "1a" gives 0.
qsizetype NameLength(QStringView text)
{
    if (text.isEmpty() || !IsNameStartChar(text[0]))
        return 0;
    qsizetype i = 1;
    while (i < text.size() && IsNameChar(text[i]))
        ++i;
    return i;
}

bool IsWritableName(QStringView name)
{
    // NameLength already stops at white space, quotes, "/", "<", ">" and "="; the loop below also
    // rejects the other characters below 0x20.
    if (name.isEmpty() || NameLength(name) != name.size())
        return false;
    for (QChar c : name) {
        if (c == u'&' || c == u';' || c == u'!' || c == u'?' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// m_pos carries over between calls, so each call returns the next attribute. The call returns
// false once the region is used up, and span is then left unchanged.
bool XmlAttributeScanner::Next(XmlAttributeSpan& span)
{
    const qsizetype n = m_region.size();
    while (m_pos < n) {
        const QChar c = m_region[m_pos];
        if (!IsNameChar(c)) {
            // White space, a stray "/" or quote: nothing to name here. A stray "=" may still
            // open a quoted value, which the tag's end was found around, so skip it whole.
            ++m_pos;
            if (c == u'=') {
                while (m_pos < n && IsXmlSpace(m_region[m_pos]))
                    ++m_pos;
                if (m_pos < n && (m_region[m_pos] == u'"' || m_region[m_pos] == u'\'')) {
                    // A stray quote with no closing partner swallows the rest of the region.
                    const qsizetype end = m_region.indexOf(m_region[m_pos], m_pos + 1);
                    m_pos = end < 0 ? n : end + 1;
                }
            }
            continue;
        }
        span = XmlAttributeSpan{};
        span.nameBegin = m_pos;
        while (m_pos < n && IsNameChar(m_region[m_pos]))
            ++m_pos;
        span.nameLength = m_pos - span.nameBegin;
        qsizetype i = m_pos;
        while (i < n && IsXmlSpace(m_region[i]))
            ++i;
        // For a bare name, m_pos stays just after the name, and the next call skips the white
        // space that follows.
        if (i >= n || m_region[i] != u'=')
            return true; // a bare name
        ++i;
        while (i < n && IsXmlSpace(m_region[i]))
            ++i;
        span.hasValue = true;
        if (i < n && (m_region[i] == u'"' || m_region[i] == u'\'')) {
            // In the region ` a="x" b`, the name starts at 1 with length 1, the value starts at 4
            // with length 1, and m_pos becomes 6. The next call returns b as a bare name.
            span.quote = m_region[i].unicode();
            span.valueBegin = i + 1;
            qsizetype end = m_region.indexOf(QChar(span.quote), span.valueBegin);
            if (end < 0)
                end = n; // an unclosed quote runs to the end of the tag
            span.valueLength = end - span.valueBegin;
            m_pos = end < n ? end + 1 : n;
        } else {
            span.valueBegin = i;
            // An unquoted value may hold "=" or quotes, because only white space ends it.
            while (i < n && !IsXmlSpace(m_region[i]))
                ++i;
            span.valueLength = i - span.valueBegin;
            m_pos = i;
        }
        return true;
    }
    return false;
}

std::optional<XmlAttributeSpan> FindAttribute(QStringView region, QStringView name, Qt::CaseSensitivity cs)
{
    XmlAttributeScanner scanner(region);
    XmlAttributeSpan span;
    while (scanner.Next(span)) {
        // When a name appears twice, the first occurrence wins.
        if (region.mid(span.nameBegin, span.nameLength).compare(name, cs) == 0)
            return span;
    }
    return std::nullopt;
}

TagRegion StartTagAttributeRegion(QStringView startTag, bool emptyElementTag)
{
    if (startTag.size() < 2)
        return {};
    // For `<a x="1"/>` with emptyElementTag set, the region begins at 2. The end drops from 10 to
    // 8 for ">" and "/", which gives length 6: ` x="1"`.
    const qsizetype begin = 1 + NameLength(startTag.mid(1));
    qsizetype end = startTag.size();
    if (startTag.endsWith(u'>'))
        --end;
    if (emptyElementTag && end > begin && startTag[end - 1] == u'/')
        --end;
    return {begin, end > begin ? end - begin : 0};
}

} // namespace kx
