// Fuzz target for the XML reader and writer: any bytes as a file, then every way the program
// walks and edits a document. A wrong answer traps, so the fuzzer reports it like a crash.
#include "xml/xml_declaration.h"
#include "xml/xml_document.h"
#include "xml/xml_text_codec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Names and attributes of every element in document order, with a marker for each level.
QStringList Walk(kx::XmlDocument& doc)
{
    QStringList seen;
    int depth = 0;
    while (true) {
        if (doc.NextElement()) {
            seen.append(doc.ElementName());
            const QStringList names = doc.AttributeNames();
            for (const QString& name : names)
                seen.append(name + QLatin1Char('=') + doc.GetAttribute(name));
            Check(doc.EnterElement());
            ++depth;
            continue;
        }
        if (depth == 0)
            break;
        Check(doc.LeaveElement());
        --depth;
        seen.append(QStringLiteral(")"));
        // Leaving and entering again comes back to the same element.
        const QString left = doc.ElementName();
        Check(doc.EnterElement());
        Check(doc.LeaveElement());
        Check(doc.ElementName() == left);
    }
    return seen;
}

// A text in a declared code page (Shift_JIS, GBK, ...) encodes and decodes back to itself,
// unless encoding lost a character.
void CheckCodePageRoundTrip(const QString& text)
{
    const kx::XmlEncoding encoding = kx::EncodingFromName(kx::XmlDeclarationEncoding(text));
    if (kx::CodePageConverterName(encoding) == nullptr)
        return;
    qsizetype lost = 0;
    const QByteArray bytes = kx::EncodeText(text, encoding, lost);
    if (lost == 0)
        Check(kx::DecodeBytes(bytes, encoding) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kx::XmlDocument doc;
    doc.LoadBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    CheckCodePageRoundTrip(doc.Text());
    const bool wellFormed = doc.Parse();
    Walk(doc);

    // Edit: a value needing every escape on the root, a new sibling with an attribute, a child
    // inside it, and a child of the root.
    const QString value = QStringLiteral("<&\"'>&amp;\U0001F600");
    doc.Parse();
    if (doc.NextElement()) {
        if (doc.SetAttribute(QStringLiteral("fz"), value))
            Check(doc.GetAttribute(QStringLiteral("fz")) == value);
        Check(doc.EnterElement());
        Check(doc.AppendElement(QStringLiteral("child")));
        Check(doc.SetAttribute(QStringLiteral("k"), value));
        Check(doc.LeaveElement());
    }
    Check(doc.AppendElement(QStringLiteral("added")));
    Check(doc.SetAttribute(QStringLiteral("v"), QStringLiteral("1")));
    Check(doc.EnterElement());
    Check(doc.AppendElement(QStringLiteral("inner")));
    Check(doc.LeaveElement());

    // The edited text holds characters most code pages lack, which saving loses one by one.
    CheckCodePageRoundTrip(doc.Text());

    // The index kept up to date by the edits must agree with a fresh parse of the edited text,
    // as long as the original text had no broken markup that could swallow what was added.
    if (wellFormed && !doc.ResultLog().contains(QStringLiteral("_syntax"))) {
        doc.Rewind();
        const QStringList editedWalk = Walk(doc);
        kx::XmlDocument reparsed;
        reparsed.SetText(doc.Text());
        Check(Walk(reparsed) == editedWalk);
    }
    return 0;
}
