// The result log of an XML document: a short record of what loading, parsing and saving did.
#pragma once

#include <QString>
#include <QStringList>

namespace kx {

// Keeps the first records in full and only counts the rest, so a file with a million broken
// tags cannot make the log grow without bound.
class XmlResultLog
{
public:
    static constexpr int kMaxRecords = 200;

    void Clear();
    // One record: the event name, then an optional detail.
    void Add(const QString& event, const QString& detail = {});
    // True once further records are only counted.
    bool IsFull() const { return m_records.size() >= kMaxRecords; }
    // True when a record with this event name was kept.
    bool Has(const QString& event) const;
    QString Text() const;

private:
    QStringList m_records;
    qsizetype m_dropped = 0;
};

} // namespace kx
