// The element index of an XML document and the parser that builds it from the text.
#pragma once

#include "xml/xml_result_log.h"

#include <QStringView>
#include <vector>

namespace kx {

// One element. Positions are offsets into the document text. Entry 0 stands for the document
// itself: it spans the whole text, its children are the top-level elements and it carries the
// ill-formed mark.
struct XmlElement
{
    qsizetype start = 0;       // the "<" of the start tag
    qsizetype startLength = 0; // the start tag, "<" to ">"
    qsizetype length = 0;      // start tag, content and end tag
    qsizetype endLength = 0;   // the end tag; 0 for an empty-element tag or an unended element
    int parent = 0;
    int firstChild = 0;
    int lastChild = 0;
    int previous = 0;
    int next = 0;
    bool emptyElementTag = false; // written as "<name/>"
    bool illFormed = false;       // entry 0 only
};

using XmlIndex = std::vector<XmlElement>;

// Builds the index of text (replacing index), recording every error in log. Errors never stop
// the scan. True when the document is well-formed: one root element, nothing ill-nested.
// Runs in time linear in the text, and the index never holds more entries than a third of it.
bool ParseXmlIndex(QStringView text, XmlIndex& index, XmlResultLog& log);

// The name of element id (its start tag up to white space, "/" or ">").
QStringView ElementName(QStringView text, const XmlIndex& index, int id);

// Where a tag that starts with "<" at start ends: the position after its ">" (terminated), or
// where the scan stopped (a "<" outside a quoted value, or the end of the text). A quote opens
// a quoted value only right after "=" (white space between allowed), as attribute reading does.
struct XmlTagEnd
{
    bool terminated = false;
    qsizetype end = 0;
};
XmlTagEnd FindTagEnd(QStringView text, qsizetype start);

} // namespace kx
