// The state behind XmlDocument, shared by its reading and its writing half.
#pragma once

#include "xml/xml_document.h"
#include "xml/xml_index.h"
#include "xml/xml_result_log.h"

namespace kx {

struct XmlDocument::Impl
{
    QString text;     // exactly as it will be saved
    XmlIndex index;   // entry 0 is the document
    int parent = 0;   // the cursor: the element whose children are walked,
    int current = 0;  // the current element among them (0: none),
    int child = 0;    // and the element inside current to return to on EnterElement
    QString encoding; // of the file last read
    XmlResultLog log;

    // Turns the bytes of a file into the text (byte-order mark, declaration, UTF-8 test).
    void Decode(const QByteArray& bytes);
    // An index that knows no elements yet: just the document over the whole text.
    void ResetIndex();
    void ResetCursor() { parent = current = child = 0; }
    // Moves every element that starts at or after from by delta characters.
    void ShiftFrom(qsizetype from, qsizetype delta);
    // Lengthens element id and every element around it, up to the document, by delta.
    void Grow(int id, qsizetype delta);
    QStringView StartTag(int id) const;
};

} // namespace kx
