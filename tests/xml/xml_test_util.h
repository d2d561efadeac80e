// Helpers shared by the XML tests: walking a whole document into a comparable list.
#pragma once

#include "xml/xml_document.h"

#include <QStringList>

namespace kx::test {

// Every element in document order as "name" followed by its "attribute=value" pairs, with ")"
// when its children end. Starts from the cursor's current level.
inline QStringList WalkDocument(XmlDocument& doc)
{
    QStringList seen;
    int depth = 0;
    while (true) {
        if (doc.NextElement()) {
            seen.append(doc.ElementName());
            for (const QString& name : doc.AttributeNames())
                seen.append(name + QLatin1Char('=') + doc.GetAttribute(name));
            doc.EnterElement();
            ++depth;
            continue;
        }
        if (depth == 0)
            return seen;
        doc.LeaveElement();
        --depth;
        seen.append(QStringLiteral(")"));
    }
}

inline QStringList WalkText(const QString& text)
{
    XmlDocument doc;
    doc.SetText(text);
    return WalkDocument(doc);
}

} // namespace kx::test
