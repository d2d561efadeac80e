// XmlDocument: loading, parsing, navigation, reading attributes and saving.
#include "xml/xml_document.h"

#include "xml/xml_attributes.h"
#include "xml/xml_declaration.h"
#include "xml/xml_document_impl.h"
#include "xml/xml_entities.h"
#include "xml/xml_text_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace kx {
namespace {

// Where the encoding declaration is looked for when a file has no byte-order mark.
constexpr qsizetype kDeclarationWindow = 1024;
// The program's XML files are a few hundred kilobytes at most; a larger file is refused
// rather than read into memory whole.
constexpr qint64 kMaxFileSize = 128 * 1024 * 1024;

// Reads an open file to its end into bytes. The buffer starts at the size the file reports and
// grows only when the file holds more than that (a file that grew since, or one whose size is
// not known ahead, such as those under /proc), never past one byte over the limit. False when
// reading fails or the file holds more than kMaxFileSize bytes.
bool ReadWhole(QFile& file, QByteArray& bytes)
{
    // One byte over what is expected, so the end of the file is seen by the first read.
    qint64 capacity = std::min(file.size(), kMaxFileSize) + 1;
    qint64 filled = 0;
    bytes.resize(qsizetype(capacity));
    while (true) {
        const qint64 got = file.read(bytes.data() + filled, capacity - filled);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        filled += got;
        if (filled > kMaxFileSize)
            return false;
        if (filled == capacity) {
            capacity = std::min(std::max(capacity * 2, qint64(64 * 1024)), kMaxFileSize + 1);
            bytes.resize(qsizetype(capacity));
        }
    }
    bytes.resize(qsizetype(filled));
    return true;
}

} // namespace

void XmlDocument::Impl::ResetIndex()
{
    index.assign(1, XmlElement{});
    index[0].length = text.size();
}

void XmlDocument::Impl::ShiftFrom(qsizetype from, qsizetype delta)
{
    for (std::size_t id = 1; id < index.size(); ++id) {
        if (index[id].start >= from)
            index[id].start += delta;
    }
}

void XmlDocument::Impl::Grow(int id, qsizetype delta)
{
    while (true) {
        index[id].length += delta;
        if (id == 0)
            break;
        id = index[id].parent;
    }
}

QStringView XmlDocument::Impl::StartTag(int id) const
{
    return QStringView(text).mid(index[id].start, index[id].startLength);
}

XmlDocument::XmlDocument() : m_impl(std::make_unique<Impl>())
{
    m_impl->ResetIndex();
}

XmlDocument::~XmlDocument() = default;

bool XmlDocument::LoadFile(const QString& path)
{
    Impl& d = *m_impl;
    d.log.Clear();
    d.text.clear();
    d.encoding.clear();
    d.ResetIndex();
    d.ResetCursor();
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        d.log.Add(QStringLiteral("file_error"), QStringLiteral("cannot open %1").arg(path));
        return false;
    }
    if (file.size() > kMaxFileSize) {
        d.log.Add(QStringLiteral("file_error"), QStringLiteral("%1 bytes is too large").arg(file.size()));
        return false;
    }
    QByteArray bytes;
    if (!ReadWhole(file, bytes)) {
        d.log.Add(QStringLiteral("file_error"), QStringLiteral("cannot read %1").arg(path));
        return false;
    }
    d.Decode(bytes);
    return true;
}

bool XmlDocument::LoadBytes(const QByteArray& bytes)
{
    m_impl->log.Clear();
    m_impl->Decode(bytes);
    return true;
}

void XmlDocument::Impl::Decode(const QByteArray& bytes)
{
    Impl& d = *this;
    d.ResetCursor();
    QByteArrayView body(bytes);
    XmlEncoding encoding = XmlEncoding::Unknown;
    QString encodingName;

    const ByteOrderMark mark = DetectByteOrderMark(body);
    if (mark.encoding != XmlEncoding::Unknown) {
        encoding = mark.encoding;
        encodingName = EncodingName(encoding);
        body = body.sliced(mark.length);
        d.log.Add(QStringLiteral("byte_order_mark"), encodingName);
    } else if (const XmlEncoding unmarked = DetectUnmarkedUtf16(body); unmarked != XmlEncoding::Unknown) {
        encoding = unmarked;
        encodingName = EncodingName(encoding);
        d.log.Add(QStringLiteral("utf16_detection"), encodingName);
    } else {
        const QString head = QString::fromUtf8(body.first(std::min(body.size(), kDeclarationWindow)));
        QString declared = XmlDeclarationEncoding(head);
        if (declared.isEmpty())
            declared = HtmlMetaCharset(head);
        const XmlEncoding named = EncodingFromName(declared);
        // A UTF-16 name in a file of single bytes cannot be right; such a file is detected.
        if (!declared.isEmpty() && named != XmlEncoding::Unknown && named != XmlEncoding::Utf16Le &&
            named != XmlEncoding::Utf16Be) {
            encoding = named;
            encodingName = declared;
            d.log.Add(QStringLiteral("declared_encoding"), declared);
        } else {
            if (!declared.isEmpty())
                d.log.Add(QStringLiteral("unsupported_encoding"), declared);
            // A file that only starts with "<" is taken as UTF-8 only when its bytes are
            // UTF-8; Windows tools write such files in the ANSI code page too.
            const bool utf8 = IsValidUtf8(body);
            encoding = utf8 ? XmlEncoding::Utf8 : XmlEncoding::Windows1252;
            encodingName = EncodingName(encoding);
            d.log.Add(QStringLiteral("utf8_detection"),
                      utf8 ? QStringLiteral("valid") : QStringLiteral("not valid"));
        }
    }
    if (encoding == XmlEncoding::Utf16Be)
        d.log.Add(QStringLiteral("endian_swap"));
    d.log.Add(QStringLiteral("read"), QStringLiteral("%1 bytes").arg(bytes.size()));
    d.text = DecodeBytes(body, encoding);
    d.encoding = encodingName;
    d.log.Add(QStringLiteral("converted_to"), QStringLiteral("UTF-16 from %1").arg(encodingName));
    d.ResetIndex();
}

bool XmlDocument::Parse()
{
    Impl& d = *m_impl;
    d.ResetCursor();
    return ParseXmlIndex(d.text, d.index, d.log);
}

bool XmlDocument::SetText(const QString& text)
{
    m_impl->text = text;
    return Parse();
}

bool XmlDocument::FindElement(const QString& name)
{
    Impl& d = *m_impl;
    if (d.index.size() <= 1)
        return false;
    int id = d.current != 0 ? d.index[d.current].next : d.index[d.parent].firstChild;
    for (; id != 0; id = d.index[id].next) {
        if (kx::ElementName(d.text, d.index, id) == name) {
            d.current = id;
            d.child = 0;
            return true;
        }
    }
    return false;
}

void XmlDocument::Rewind()
{
    m_impl->ResetCursor();
}

bool XmlDocument::NextElement()
{
    Impl& d = *m_impl;
    const int id = d.current != 0 ? d.index[d.current].next : d.index[d.parent].firstChild;
    if (id == 0)
        return false;
    d.current = id;
    d.child = 0;
    return true;
}

bool XmlDocument::EnterElement()
{
    Impl& d = *m_impl;
    if (d.current == 0)
        return false;
    d.parent = d.current;
    d.current = d.child;
    d.child = 0;
    return true;
}

bool XmlDocument::LeaveElement()
{
    Impl& d = *m_impl;
    if (d.parent == 0)
        return false;
    d.child = d.current; // an EnterElement straight after returns here
    d.current = d.parent;
    d.parent = d.index[d.parent].parent;
    return true;
}

QString XmlDocument::ElementName() const
{
    const Impl& d = *m_impl;
    return d.current != 0 ? kx::ElementName(d.text, d.index, d.current).toString() : QString();
}

QString XmlDocument::GetAttribute(const QString& name) const
{
    const Impl& d = *m_impl;
    if (d.current == 0)
        return {};
    const QStringView tag = d.StartTag(d.current);
    const TagRegion region = StartTagAttributeRegion(tag, d.index[d.current].emptyElementTag);
    const QStringView attributes = tag.mid(region.begin, region.length);
    const auto span = FindAttribute(attributes, name);
    if (!span)
        return {};
    return UnescapeAttributeValue(attributes.mid(span->valueBegin, span->valueLength));
}

QStringList XmlDocument::AttributeNames() const
{
    const Impl& d = *m_impl;
    if (d.current == 0)
        return {};
    const QStringView tag = d.StartTag(d.current);
    const TagRegion region = StartTagAttributeRegion(tag, d.index[d.current].emptyElementTag);
    const QStringView attributes = tag.mid(region.begin, region.length);
    QStringList names;
    XmlAttributeScanner scanner(attributes);
    XmlAttributeSpan span;
    while (scanner.Next(span))
        names.append(attributes.mid(span.nameBegin, span.nameLength).toString());
    return names;
}

bool XmlDocument::SaveFile(const QString& path)
{
    Impl& d = *m_impl;
    const QString declared = XmlDeclarationEncoding(d.text);
    XmlEncoding encoding = declared.isEmpty() ? XmlEncoding::Utf8 : EncodingFromName(declared);
    if (encoding == XmlEncoding::Unknown) {
        // We cannot write that encoding; UTF-8 loses nothing and our reader recognises it.
        d.log.Add(QStringLiteral("unsupported_encoding"), declared);
        encoding = XmlEncoding::Utf8;
    }
    qsizetype lost = 0;
    const QByteArray bytes = EncodeText(d.text, encoding, lost);
    d.log.Add(QStringLiteral("converted_from"), QStringLiteral("UTF-16 to %1").arg(EncodingName(encoding)));
    if (lost > 0)
        d.log.Add(QStringLiteral("conversion_loss"), QStringLiteral("%1 characters").arg(lost));

    // Written beside the old file and then put in its place, so a failed write never leaves
    // a cut-off file behind.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::WriteOnly)) {
        d.log.Add(QStringLiteral("file_error"), QStringLiteral("cannot open %1").arg(path));
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        d.log.Add(QStringLiteral("file_error"), QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    d.log.Add(QStringLiteral("write"), QStringLiteral("%1 bytes").arg(bytes.size()));
    return true;
}

const QString& XmlDocument::Text() const
{
    return m_impl->text;
}

QString XmlDocument::Encoding() const
{
    return m_impl->encoding;
}

QString XmlDocument::ResultLog() const
{
    return m_impl->log.Text();
}

} // namespace kx
