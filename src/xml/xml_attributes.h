// Names and attributes inside a tag: where a name ends, and the attributes of a start tag.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace kx {

inline bool IsXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A name character is anything that cannot end a name inside a tag.
inline bool IsNameChar(QChar c)
{
    return !IsXmlSpace(c) && c != u'/' && c != u'>' && c != u'<' && c != u'=' && c != u'"' && c != u'\'';
}

// The first character after "<" (or "</") that opens an element name.
bool IsNameStartChar(QChar c);
// Length of the name at the start of text (0 when there is none).
qsizetype NameLength(QStringView text);
// A name the writer accepts for a new element or attribute: a name start character followed
// by name characters, and nothing that could change the tag around it ("&", ";" included).
bool IsWritableName(QStringView name);

// One attribute, positions relative to the scanned region.
struct XmlAttributeSpan
{
    qsizetype nameBegin = 0;
    qsizetype nameLength = 0;
    qsizetype valueBegin = 0;  // after the opening quote when quoted
    qsizetype valueLength = 0; // without the quotes
    char16_t quote = 0;        // '"', '\'' or 0 when unquoted
    bool hasValue = false;     // false for a bare name without "="
};

// Walks the attributes of a region of a tag (everything between the tag's name and its
// closing ">" or "/>"). A value is in double or single quotes, or runs to the next white space.
class XmlAttributeScanner
{
public:
    explicit XmlAttributeScanner(QStringView region) : m_region(region) {}
    bool Next(XmlAttributeSpan& span);

private:
    QStringView m_region;
    qsizetype m_pos = 0;
};

// The attribute whose whole name equals name.
std::optional<XmlAttributeSpan> FindAttribute(QStringView region, QStringView name,
                                              Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Offset and length, inside a start tag, of its attribute region.
struct TagRegion
{
    qsizetype begin = 0;
    qsizetype length = 0;
};
TagRegion StartTagAttributeRegion(QStringView startTag, bool emptyElementTag);

} // namespace kx
