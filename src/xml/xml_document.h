// XmlDocument: the reader and writer of every XML file the program touches.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace kx {

// The whole document is kept as one UTF-16 text plus an index of its elements and a cursor.
// Callers navigate element by element, read and write attributes and append elements; element
// text content is never used. See the member comments for the cursor rules.
class XmlDocument
{
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Reads the file into the document text (byte-order marks, declared encoding, UTF-8
    // detection, Windows-1252 fallback). Does not parse. False when the file cannot be read.
    bool LoadFile(const QString& path);
    // Same as LoadFile on bytes already in memory (used by LoadFile, tests and the fuzzer).
    bool LoadBytes(const QByteArray& bytes);
    // Builds the element index and puts the cursor at the top. True when well-formed.
    bool Parse();
    // Replaces the document text and parses it.
    bool SetText(const QString& text);

    // Moves to the next sibling element with that name.
    bool FindElement(const QString& name);
    // Makes the current element the parent.
    bool EnterElement();
    // Makes the parent the current element again.
    bool LeaveElement();
    // Puts the cursor back at the top, keeping the index as it is (no new parse).
    void Rewind();
    // Moves to the next sibling element whatever its name (for tools that walk a whole document).
    bool NextElement();
    // The current element's name; empty when there is none.
    QString ElementName() const;
    // The names of the current element's attributes, in the order they are written.
    QStringList AttributeNames() const;

    // The current element's attribute, unescaped; empty when missing.
    QString GetAttribute(const QString& name) const;
    bool SetAttribute(const QString& name, const QString& value);
    // Adds an empty element after the current one (or as the parent's last child) and makes it current.
    bool AppendElement(const QString& name);

    // Writes the text in the declared encoding (UTF-8 when none), without a byte-order mark.
    bool SaveFile(const QString& path);

    const QString& Text() const;
    // The encoding of the file last read ("UTF-8", "UTF-16LE", "UTF-16BE", "ANSI", or a declared name).
    QString Encoding() const;
    // What loading, parsing and saving recorded; for diagnostics only.
    QString ResultLog() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace kx
