// Reader for INI-style language files.
#include "texts/ini_file.h"

#include <QFile>
#include <QStringDecoder>

namespace kx {

namespace {

// Strips one pair of quotes only when the value starts and ends with the same quote character, so
// "'a'" gives a, while a lone quote or mismatched quotes stay as they are.
QString StripMatchingQuotes(QString value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString DecodeTextFile(const QByteArray& bytes)
{
    // The byte-order marks are checked before falling back to plain UTF-8, and each mark is
    // dropped so it does not become the first character.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

IniFile IniFile::FromBytes(const QByteArray& bytes)
{
    IniFile ini;
    const QString text = DecodeTextFile(bytes);
    QHash<QString, QString>* section = nullptr;
    // Windows line ends leave a '\r' after splitting on '\n'; trimmed() removes it.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            // A header without ']' is skipped, and the previous section stays active.
            if (close < 0)
                continue;
            // Indexing creates the section on first sight, so "[Dialog]" after "[dialog]" reopens
            // the same section.
            section = &ini.m_sections[line.mid(1, close - 1).trimmed().toString().toLower()];
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Lines before any header are ignored, as are lines where '=' is missing or comes first
        // (an empty key).
        if (section == nullptr || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString().toLower();
        if (!section->contains(key))
            section->insert(key, StripMatchingQuotes(line.mid(equals + 1).trimmed().toString()));
    }
    return ini;
}

bool IniFile::Load(const QString& path, IniFile& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Reset so that after a failure the caller holds no data from an earlier load.
        out = IniFile();
        return false;
    }
    out = FromBytes(file.readAll());
    return true;
}

QString IniFile::Value(const QString& section, const QString& key) const
{
    // Lower-casing matches the lower-case names that FromBytes stores.
    const auto sectionIt = m_sections.constFind(section.toLower());
    if (sectionIt == m_sections.cend())
        return {};
    return sectionIt->value(key.toLower());
}

bool IniFile::Contains(const QString& section, const QString& key) const
{
    const auto sectionIt = m_sections.constFind(section.toLower());
    return sectionIt != m_sections.cend() && sectionIt->contains(key.toLower());
}

} // namespace kx
