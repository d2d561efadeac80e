// A reader for the INI files the language texts live in: sections of "key=value" lines, in
// UTF-8 or UTF-16 (with a byte-order mark).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace kx {

class IniFile
{
public:
    // Decodes and parses the bytes of a file. Section and key names are matched without regard
    // to case; the first occurrence of a key in a section wins.
    static IniFile FromBytes(const QByteArray& bytes);
    // False when the file cannot be read; the result is then empty.
    static bool Load(const QString& path, IniFile& out);

    // The value, or an empty text when the section or key is missing.
    QString Value(const QString& section, const QString& key) const;
    bool Contains(const QString& section, const QString& key) const;

private:
    QHash<QString, QHash<QString, QString>> m_sections; // names in lower case
};

// Decodes the bytes of a text file: UTF-8 with or without a byte-order mark, UTF-16LE and
// UTF-16BE with their marks.
QString DecodeTextFile(const QByteArray& bytes);

} // namespace kx
