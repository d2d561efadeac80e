// Byte encodings of XML files: detection and conversion.
#include "xml/xml_text_codec.h"

#include "xml/icu_code_page.h"
#include "xml/windows_1252.h"

namespace kx {
namespace {

// Returns the byte as unsigned, so bytes from 0x80 up compare as 0x80 to 0xFF instead of as
// negative char values in every test below.
unsigned char ByteAt(QByteArrayView bytes, qsizetype i)
{
    return static_cast<unsigned char>(bytes[i]);
}

QString DecodeUtf16(QByteArrayView bytes, bool bigEndian)
{
    const qsizetype units = bytes.size() / 2; // a lone last byte is no character
    QString text(units, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned first = ByteAt(bytes, 2 * i);
        const unsigned second = ByteAt(bytes, 2 * i + 1);
        // Each pair of bytes becomes one UTF-16 unit; for example 3C 00 read little-endian gives
        // 0x003C. Surrogates are copied as they are, so a pair stays a pair and a lone one stays
        // lone.
        out[i] = QChar(char16_t(bigEndian ? (first << 8 | second) : (second << 8 | first)));
    }
    return text;
}

// Writes every UTF-16 unit, surrogates included, as two bytes and no byte-order mark, so nothing
// is ever lost and lostCount is left alone.
QByteArray EncodeUtf16(QStringView text, bool bigEndian)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        const char high = char(unit >> 8);
        const char low = char(unit & 0xFF);
        bytes[2 * i] = bigEndian ? high : low;
        bytes[2 * i + 1] = bigEndian ? low : high;
    }
    return bytes;
}

// lostCount is only increased here, never reset, so the caller must start it at zero. The reserve
// is only a lower bound: each character takes one to four bytes.
QByteArray EncodeUtf8(QStringView text, qsizetype& lostCount)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                // Both units are consumed as one code point; for example D83D DE00 gives U+1F600,
                // which the four-byte branch writes as F0 9F 98 80.
                c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
                ++i;
            } else {
                // A lone surrogate is no character at all and has no UTF-8 form.
                bytes.append('?');
                ++lostCount;
                continue;
            }
        }
        // The branch is chosen by the code point's range. For example U+00E9 is below 0x800, so it
        // becomes C3 A9: 0xE9 >> 6 is 3, and 0xE9 & 0x3F is 0x29.
        if (c < 0x80) {
            bytes.append(char(c));
        } else if (c < 0x800) {
            bytes.append(char(0xC0 | (c >> 6)));
            bytes.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            bytes.append(char(0xE0 | (c >> 12)));
            bytes.append(char(0x80 | ((c >> 6) & 0x3F)));
            bytes.append(char(0x80 | (c & 0x3F)));
        } else {
            bytes.append(char(0xF0 | (c >> 18)));
            bytes.append(char(0x80 | ((c >> 12) & 0x3F)));
            bytes.append(char(0x80 | ((c >> 6) & 0x3F)));
            bytes.append(char(0x80 | (c & 0x3F)));
        }
    }
    return bytes;
}

// A character at or below highest is stored as its own code as one byte, which is only right for
// encodings whose bytes match the first code points, as Latin-1 (0xFF) and ASCII (0x7F) do here.
QByteArray EncodeSingleByte(QStringView text, char16_t highest, qsizetype& lostCount)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c <= highest) {
            bytes.append(char(c));
            continue;
        }
        // Skipping the low half of a pair makes a character outside the BMP cost one "?" and one
        // lost count, not two.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append('?');
        ++lostCount;
    }
    return bytes;
}

} // namespace

// The UTF-8 mark is checked first because it is the only three-byte one. The returned length tells
// the caller how many leading bytes to skip, and a default result has length 0.
ByteOrderMark DetectByteOrderMark(QByteArrayView bytes)
{
    if (bytes.size() >= 3 && ByteAt(bytes, 0) == 0xEF && ByteAt(bytes, 1) == 0xBB && ByteAt(bytes, 2) == 0xBF)
        return {XmlEncoding::Utf8, 3};
    if (bytes.size() >= 2 && ByteAt(bytes, 0) == 0xFF && ByteAt(bytes, 1) == 0xFE)
        return {XmlEncoding::Utf16Le, 2};
    if (bytes.size() >= 2 && ByteAt(bytes, 0) == 0xFE && ByteAt(bytes, 1) == 0xFF)
        return {XmlEncoding::Utf16Be, 2};
    return {};
}

// Fewer than four bytes can't show the pattern, so the result is Unknown. Each test needs "<" with
// a zero byte beside it, then a second unit whose nonzero byte sits on the same side. For example
// 3C 00 3F 00 is little-endian and 00 3C 00 3F is big-endian.
XmlEncoding DetectUnmarkedUtf16(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return XmlEncoding::Unknown;
    const unsigned char b0 = ByteAt(bytes, 0), b1 = ByteAt(bytes, 1), b2 = ByteAt(bytes, 2),
                        b3 = ByteAt(bytes, 3);
    if (b0 == '<' && b1 == 0 && b2 != 0 && b3 == 0)
        return XmlEncoding::Utf16Le;
    if (b0 == 0 && b1 == '<' && b2 == 0 && b3 != 0)
        return XmlEncoding::Utf16Be;
    return XmlEncoding::Unknown;
}

// Walks one whole sequence at a time and fails on the first bad byte. An empty input is valid.
bool IsValidUtf8(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = ByteAt(bytes, i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        // The general second-byte range is 80 to BF. The lead bytes below narrow it: E0 and F0
        // raise the low end, and ED and F4 lower the high end. For example E0 80 80 is refused
        // because 0x80 is below 0xA0.
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            follow = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            follow = 2;
            if (b == 0xE0)
                low = 0xA0; // overlong
            if (b == 0xED)
                high = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            follow = 3;
            if (b == 0xF0)
                low = 0x90; // overlong
            if (b == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        // The last byte of the sequence is at i + follow, so it must be below n; otherwise the
        // sequence is cut off at the end of the input.
        if (i + follow >= n)
            return false;
        const unsigned char second = ByteAt(bytes, i + 1);
        if (second < low || second > high)
            return false;
        // The second byte was already range-checked, so only the third and fourth need the
        // 10xxxxxx form.
        for (int k = 2; k <= follow; ++k) {
            if ((ByteAt(bytes, i + k) & 0xC0) != 0x80)
                return false;
        }
        i += follow + 1;
    }
    return true;
}

// Ascii is decoded as Windows-1252, so high bytes still become characters. Utf8 and Unknown both
// reach fromUtf8 after the switch.
QString DecodeBytes(QByteArrayView bytes, XmlEncoding encoding)
{
    switch (encoding) {
    case XmlEncoding::Utf16Le:
        return DecodeUtf16(bytes, false);
    case XmlEncoding::Utf16Be:
        return DecodeUtf16(bytes, true);
    case XmlEncoding::Windows1252:
    case XmlEncoding::Ascii:
        return DecodeWindows1252(bytes);
    case XmlEncoding::Latin1:
        return QString::fromLatin1(bytes);
    case XmlEncoding::Gbk:
    case XmlEncoding::Gb18030:
    case XmlEncoding::ShiftJis:
    case XmlEncoding::Big5:
    case XmlEncoding::Big5Hkscs:
        return DecodeCodePage(bytes, CodePageConverterName(encoding));
    case XmlEncoding::Utf8:
    case XmlEncoding::Unknown:
        break;
    }
    return QString::fromUtf8(bytes);
}

// Unknown is saved as UTF-8. Ascii is encoded strictly up to 0x7F, while decoding accepts
// Windows-1252.
QByteArray EncodeText(QStringView text, XmlEncoding encoding, qsizetype& lostCount)
{
    switch (encoding) {
    case XmlEncoding::Utf16Le:
        return EncodeUtf16(text, false);
    case XmlEncoding::Utf16Be:
        return EncodeUtf16(text, true);
    case XmlEncoding::Windows1252:
        return EncodeWindows1252(text, lostCount);
    case XmlEncoding::Latin1:
        return EncodeSingleByte(text, 0xFF, lostCount);
    case XmlEncoding::Ascii:
        return EncodeSingleByte(text, 0x7F, lostCount);
    case XmlEncoding::Gbk:
    case XmlEncoding::Gb18030:
    case XmlEncoding::ShiftJis:
    case XmlEncoding::Big5:
    case XmlEncoding::Big5Hkscs:
        return EncodeCodePage(text, CodePageConverterName(encoding), lostCount);
    case XmlEncoding::Utf8:
    case XmlEncoding::Unknown:
        break;
    }
    return EncodeUtf8(text, lostCount);
}

} // namespace kx
