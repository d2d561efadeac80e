// Windows-1252 decoding and encoding by table.
#include "xml/windows_1252.h"

#include <array>

namespace kx {
namespace {

// Bytes 0x80–0x9F; every other byte is the Latin-1 character of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
static_assert(kHighControls.size() == 0xA0 - 0x80);

constexpr unsigned char kFirstHigh = 0x80;
constexpr unsigned char kLastHigh = 0x9F;

// Bytes 0x80 to 0x9F have no character of their own value, so the table must cover that range
// exactly.
int ByteForCharacter(char16_t c)
{
    if (c < kFirstHigh || (c > kLastHigh && c <= 0xFF))
        return c;
    // A linear search of the 32 entries; entry i is byte 0x80 + i, so entry 3 gives byte 0x83.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return int(kFirstHigh + i);
    }
    return -1;
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    // There is one character per byte and the loop writes every position, so no default fill is
    // needed.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Byte 0x83 reads kHighControls[3]; a byte outside 0x80 to 0x9F becomes the character of
        // the same value.
        out[i] = (b >= kFirstHigh && b <= kLastHigh) ? QChar(kHighControls[b - kFirstHigh]) : QChar(b);
    }
    return text;
}

QByteArray EncodeWindows1252(QStringView text, qsizetype& lostCount)
{
    QByteArray bytes;
    // Each UTF-16 unit yields at most one byte, and a surrogate pair yields one, so the size of
    // text is enough.
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int b = ByteForCharacter(c);
        if (b >= 0) {
            bytes.append(char(b));
            continue;
        }
        // A surrogate pair is one character and is lost as one.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append('?');
        ++lostCount;
    }
    return bytes;
}

} // namespace kx
