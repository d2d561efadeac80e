// XmlDocument: writing attributes and appending elements, editing the text and index in place.
#include "xml/xml_attributes.h"
#include "xml/xml_document.h"
#include "xml/xml_document_impl.h"
#include "xml/xml_entities.h"

namespace kx {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// The start tag with name set to value, or an empty string when the tag is too broken to take
// the value and still read back the same (the caller then leaves the document alone).
QString RewriteStartTag(QStringView tag, bool emptyElementTag, const QString& name, const QString& value)
{
    // StartTagAttributeRegion gives the span of the tag holding its attributes, so every position
    // below is an offset into the tag. The value is escaped once and used in each of the three
    // edits.
    const TagRegion region = StartTagAttributeRegion(tag, emptyElementTag);
    const QStringView attributes = tag.mid(region.begin, region.length);
    const QString escaped = EscapeAttributeValue(value);
    QString rewritten = tag.toString();
    // There are three edits for an attribute that is already there. A bare name ("<a b>") gets
    // ="value" inserted after it. A quoted value is replaced between its quotes. An unquoted value
    // is replaced by a double-quoted one. An attribute that is not there is appended at the end of
    // the attribute span, after a space.
    if (const auto span = FindAttribute(attributes, name)) {
        const qsizetype valueAt = region.begin + span->valueBegin;
        if (!span->hasValue)
            rewritten.insert(region.begin + span->nameBegin + span->nameLength,
                             QStringLiteral("=\"%1\"").arg(escaped));
        else if (span->quote != 0)
            rewritten.replace(valueAt, span->valueLength, escaped);
        else
            rewritten.replace(valueAt, span->valueLength, QLatin1Char('"') + escaped + QLatin1Char('"'));
    } else {
        rewritten.insert(region.begin + region.length, QStringLiteral(" %1=\"%2\"").arg(name, escaped));
    }

    // The tag must still end where it did and give back exactly this value.
    const XmlTagEnd end = FindTagEnd(rewritten, 0);
    // The rewritten tag must still be one complete tag ending at its own last character. Otherwise
    // the edit would swallow or split the text that follows it.
    if (!end.terminated || end.end != rewritten.size())
        return {};
    const TagRegion newRegion = StartTagAttributeRegion(rewritten, emptyElementTag);
    const QStringView newAttributes = QStringView(rewritten).mid(newRegion.begin, newRegion.length);
    const auto check = FindAttribute(newAttributes, name);
    // The value is read back through the same attribute lookup and unescaping that
    // GetAttribute-style reading uses. A mismatch rejects the edit instead of writing a value that
    // would read differently.
    if (!check || UnescapeAttributeValue(newAttributes.mid(check->valueBegin, check->valueLength)) != value)
        return {};
    return rewritten;
}

} // namespace

bool XmlDocument::SetAttribute(const QString& name, const QString& value)
{
    Impl& d = *m_impl;
    // Index 0 is the document itself, so it has no start tag to edit. An invalid name is refused
    // before the text is touched.
    if (d.current == 0 || !IsWritableName(name))
        return false;
    XmlElement& element = d.index[d.current];
    const QString tag = RewriteStartTag(d.StartTag(d.current), element.emptyElementTag, name, value);
    // An empty result means the rewrite was refused. The text and index are left exactly as they
    // were.
    if (tag.isEmpty())
        return false;
    const qsizetype oldEnd = element.start + element.startLength;
    const qsizetype delta = tag.size() - element.startLength;
    d.text.replace(element.start, element.startLength, tag);
    // Only elements starting at or after the old end of this start tag move: the element's
    // children and everything later. The element and its ancestors start earlier, so they are
    // lengthened by Grow instead.
    d.ShiftFrom(oldEnd, delta);
    element.startLength = tag.size();
    d.Grow(d.current, delta);
    return true;
}

bool XmlDocument::AppendElement(const QString& name)
{
    Impl& d = *m_impl;
    if (!IsWritableName(name))
        return false;
    const QString newTag = QLatin1Char('<') + name + QStringLiteral("/>");
    const int parentId = d.parent;
    // With no current element, the new element goes after the parent's last child. If that is 0
    // too, the parent has no children yet.
    const int after = d.current != 0 ? d.current : d.index[parentId].lastChild;

    XmlElement added;
    added.parent = parentId;
    added.emptyElementTag = true;
    added.startLength = added.length = newTag.size();

    const XmlElement& parent = d.index[parentId];
    // A childless parent written as "<p/>" has no place for content. It must first be turned into
    // a start tag and an end tag.
    if (after == 0 && parentId != 0 && parent.emptyElementTag) {
        // "<p/>" becomes "<p>", the new element and "</p>", each on its own line.
        const QString parentName = kx::ElementName(d.text, d.index, parentId).toString();
        // This points at the "/" of "/>". For "<p/>" at 0 (startLength 4), slashAt is 2. The
        // inserted text ">\r\n<x/>\r\n</p>" has 13 characters replacing 2, so delta is 11 and the
        // parent spans 15 characters.
        const qsizetype slashAt = parent.start + parent.startLength - 2;
        const QString inserted = QLatin1Char('>') + kLineBreak + newTag + kLineBreak + QStringLiteral("</") +
                                 parentName + QLatin1Char('>');
        const qsizetype oldEnd = parent.start + parent.startLength;
        const qsizetype delta = inserted.size() - 2;
        d.text.replace(slashAt, 2, inserted);
        d.ShiftFrom(oldEnd, delta);
        XmlElement& p = d.index[parentId];
        // "/>" became ">", so the start tag is one character shorter. The end tag "</p>" is the
        // name plus 3.
        p.startLength -= 1;
        p.endLength = parentName.size() + 3;
        p.emptyElementTag = false;
        // Grow starts at the grandparent because the parent's own length is adjusted on the next
        // line.
        d.Grow(p.parent, delta);
        p.length += delta;
        // The new element starts after the ">" and the line break. In the "<p/>" example, that is
        // 2 + 1 + 2 = 5.
        added.start = slashAt + 1 + kLineBreak.size();
    } else {
        qsizetype at = 0;
        QString suffix;
        if (after != 0) {
            // The element goes right after the end of the sibling it follows. Any element starting
            // exactly there is shifted past it.
            at = d.index[after].start + d.index[after].length;
        } else if (parentId == 0) {
            at = d.text.size();
        } else if (parent.endLength == 0) {
            at = parent.start + parent.startLength; // an unended element: right after its start tag
        } else {
            at = parent.start + parent.length - parent.endLength;
            suffix = kLineBreak; // keeps the parent's end tag on its own line
        }
        // A line break is put in front only when the insertion point is not already at the start
        // of a line. This keeps each appended element on its own line.
        const bool atLineStart = at == 0 || d.text[at - 1] == u'\n';
        const QString prefix = atLineStart ? QString() : kLineBreak;
        const QString inserted = prefix + newTag + suffix;
        d.text.insert(at, inserted);
        d.ShiftFrom(at, inserted.size());
        d.Grow(parentId, inserted.size());
        added.start = at + prefix.size();
    }

    const int id = int(d.index.size());
    d.index.push_back(added);
    // The parent entry is looked up again because push_back may reallocate the index, and that
    // invalidates the earlier reference.
    XmlElement& p = d.index[parentId];
    if (after != 0) {
        const int next = d.index[after].next;
        d.index[id].previous = after;
        d.index[id].next = next;
        d.index[after].next = id;
        if (next != 0)
            d.index[next].previous = id;
        else
            p.lastChild = id;
    } else {
        // This branch is reached only when the parent had no children, so the new element is both
        // its first and last child.
        p.firstChild = p.lastChild = id;
    }
    d.current = id;
    // The new element is empty, so there is no inner element to return to on EnterElement.
    d.child = 0;
    return true;
}

} // namespace kx
