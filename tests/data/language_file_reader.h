// A small, strict reader of language files for the data tests: it keeps every problem it meets
// instead of guessing, so a broken file shows up as a list of readable findings.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <ostream>

namespace kx::testing {

struct LanguageFile
{
    bool hasByteOrderMark = false;
    bool validUtf8 = false;
    QStringList problems;                       // layout faults, one line each
    QMap<QString, QMap<int, QString>> sections; // section name -> text id -> value
};

// Reads a file's bytes: UTF-8 with a byte-order mark, lines ending CR LF, "[SECTION]" headers,
// "<decimal id>=<value>" lines; empty lines and ";" comments are allowed.
LanguageFile ReadLanguageFile(const QByteArray& bytes);

// Faults of one value: empty, longer than the program reads (259 characters), surrounding
// blanks or quotes that a reader would strip, a '%' that is not "%s", "%d", "%%" or "%1" .. "%9".
QStringList ValueProblems(const QString& value);

// The printf directives of a value in order ("%s", "%d", "%%"); any other '%' but a numbered
// marker gives "%?". A translation must keep these in the same order.
QStringList Placeholders(const QString& value);

// The numbered markers ("%1" .. "%9") of a value, sorted and without repeats. A translation may
// move them, but must keep every one.
QStringList NumberedMarkers(const QString& value);

} // namespace kx::testing

// Lets test failures show texts as text rather than as bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
