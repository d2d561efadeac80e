// The result log of an XML document.
#include "xml/xml_result_log.h"

namespace kx {

void XmlResultLog::Clear()
{
    m_records.clear();
    m_dropped = 0;
}

void XmlResultLog::Add(const QString& event, const QString& detail)
{
    // Records past kMaxRecords are not stored, only counted, and Text reports that count.
    if (m_records.size() >= kMaxRecords) {
        ++m_dropped;
        return;
    }
    m_records.append(detail.isEmpty() ? event : event + QLatin1Char(' ') + detail);
}

bool XmlResultLog::Has(const QString& event) const
{
    for (const QString& record : m_records) {
        // An event matches a record that equals it or that starts with it followed by a space. So
        // "parsed" does not match "parsed_x".
        if (record == event || record.startsWith(event + QLatin1Char(' ')))
            return true;
    }
    return false;
}

QString XmlResultLog::Text() const
{
    // Records are joined one per line, with a closing note when some were dropped.
    QString text = m_records.join(QLatin1Char('\n'));
    if (m_dropped > 0)
        text += QStringLiteral("\n(%1 more records not kept)").arg(m_dropped);
    return text;
}

} // namespace kx
