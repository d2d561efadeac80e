// Strict reader of language files for the data tests.
#include "language_file_reader.h"

#include <QStringDecoder>

namespace kx::testing {

namespace {

// ValueProblems reports a value longer than this, so a value of exactly 259 characters passes and
// one of 260 fails.
constexpr qsizetype kMaxTextLength = 259; // the program reads a text into 260 characters
// The UTF-8 byte-order mark; ReadLanguageFile strips it before decoding so it never becomes part
// of the first line.
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// An empty view gives false, so both "=Exit" (empty key) and a line with no '=' (null view) are
// refused; only ASCII digits count, so "11 " and "1l" fail too.
bool IsDecimal(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// A faulty line is reported and skipped rather than ending the read, so one pass lists every fault
// in the file.
LanguageFile ReadLanguageFile(const QByteArray& bytes)
{
    LanguageFile file;
    file.hasByteOrderMark = bytes.startsWith(kByteOrderMark);
    // A stateless decoder keeps nothing for a later call, so a multi-byte character cut off at the
    // end of the input counts as an error and clears validUtf8.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(file.hasByteOrderMark ? bytes.mid(kByteOrderMark.size()) : bytes);
    file.validUtf8 = !decoder.hasError();

    // Checked on the whole text before splitting, because the split below removes the trailing
    // empty piece that a final CR LF leaves.
    if (!text.isEmpty() && !text.endsWith(QStringLiteral("\r\n")))
        file.problems << QStringLiteral("the last line does not end with CR LF");
    // Only CR LF separates lines, so a bare LF or CR stays inside a line and is caught below;
    // "a\r\nb\r\n" splits into "a", "b", "" and the last piece is dropped.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    QString section;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        if (line.contains(u'\r') || line.contains(u'\n')) {
            file.problems << where + QStringLiteral("a line break that is not CR LF");
            continue;
        }
        // Blank and comment lines are skipped anywhere, even before the first header.
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            // The size check refuses "[]", whose section name would be empty.
            if (!line.endsWith(u']') || line.size() < 3) {
                file.problems << where + QStringLiteral("a broken section header");
                continue;
            }
            // This section applies to every following line until the next header.
            section = line.mid(1, line.size() - 2);
            // A repeated header is reported, but its lines still go into the same map.
            if (file.sections.contains(section))
                file.problems << where + QStringLiteral("section [%1] appears twice").arg(section);
            // operator[] creates an empty entry, so a header with no texts still appears in
            // sections.
            file.sections[section];
            continue;
        }
        // Only the first '=' splits the line, so "5=a=b" stores "a=b" under id 5.
        const qsizetype equals = line.indexOf(u'=');
        const QStringView key = equals < 0 ? QStringView() : QStringView(line).left(equals);
        if (!IsDecimal(key)) {
            file.problems << where + QStringLiteral("not a \"<decimal id>=<text>\" line");
            continue;
        }
        // An empty section means no header has been read yet.
        if (section.isEmpty()) {
            file.problems << where + QStringLiteral("a text outside any section");
            continue;
        }
        const int id = key.toInt();
        QMap<int, QString>& texts = file.sections[section];
        // The first value of an id is kept; a later one is reported and dropped.
        if (texts.contains(id)) {
            file.problems << where + QStringLiteral("id %1 appears twice in [%2]").arg(id).arg(section);
            continue;
        }
        // The value is stored exactly as written, blanks included, so ValueProblems can report
        // them.
        texts.insert(id, line.mid(equals + 1));
    }
    return file;
}

// Scans left to right; "%s", "%d" and "%%" are recorded with their second character consumed, so
// "%%d" gives only "%%", while "%1" .. "%9" are skipped unrecorded.
QStringList Placeholders(const QString& value)
{
    QStringList found;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'%')
            continue;
        // A null QChar at the end makes a trailing '%' fall into the "%?" case, as in "ends in %".
        const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
        if (next == u's' || next == u'd' || next == u'%') {
            found << QString(u'%') + next;
            ++i;
        } else if (next >= u'1' && next <= u'9') {
            ++i;
        } else {
            found << QStringLiteral("%?");
        }
    }
    return found;
}

// The loop stops one short of the end, so a trailing '%' yields nothing here; only one digit is
// read, so "%10" counts as "%1".
QStringList NumberedMarkers(const QString& value)
{
    QStringList found;
    for (qsizetype i = 0; i + 1 < value.size(); ++i) {
        if (value[i] != u'%')
            continue;
        const QChar next = value[i + 1];
        if (next >= u'1' && next <= u'9')
            found << QString(u'%') + next;
        // Consuming "%%" as a pair keeps "%%1" from being read as the marker "%1".
        if (next == u'%' || (next >= u'1' && next <= u'9'))
            ++i;
    }
    // Sorting first makes the lists independent of order: "%2 before %1, %2 again" gives "%1",
    // "%2".
    found.sort();
    found.removeDuplicates();
    return found;
}

QStringList ValueProblems(const QString& value)
{
    QStringList problems;
    // Returns at once because front() and back() below need a non-empty string.
    if (value.isEmpty())
        return {QStringLiteral("empty")};
    // size() counts UTF-16 units, so 259 CJK characters pass whatever their UTF-8 byte count.
    if (value.size() > kMaxTextLength)
        problems << QStringLiteral("%1 characters, more than %2").arg(value.size()).arg(kMaxTextLength);
    if (value.front().isSpace() || value.back().isSpace())
        problems << QStringLiteral("blanks at an end");
    // Both ends must hold the same quote character, so "\"Exit\" now" passes; a lone quote is too
    // short to count.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        problems << QStringLiteral("wrapped in quotes");
    if (Placeholders(value).contains(QStringLiteral("%?")))
        problems << QStringLiteral("a '%' that is not %s, %d, %% or %1 .. %9");
    return problems;
}

} // namespace kx::testing
