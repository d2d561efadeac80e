// The version query on a handle, and the parsing of its build date into the displayed version.
#include "device/device_info.h"

#include "device/clock.h"
#include "device/device_link.h"
#include "device/hid_transport.h"
#include "protocol/frame.h"

#include <algorithm>
#include <array>

namespace kx {

namespace {

// A version query is written up to five times, with a one-second pause after each attempt that
// gets no text. A keyboard that never answers therefore costs about 5 × (10 + 100 + 1000) = 5550
// ms.
constexpr int kVersionAttempts = 5;
constexpr int kVersionReplyWaitMs = 10;
constexpr int kVersionReadTimeoutMs = 100;
constexpr int kVersionRetryWaitMs = 1000;

// Reply indexes of the version text.
constexpr std::size_t kVersionLengthLow = 4;
constexpr std::size_t kVersionLengthHigh = 5;
constexpr std::size_t kVersionText = frame::kReplyData;
constexpr int kMaxVersionLength = 60;
constexpr std::size_t kMaxVersionBytes = kReplySize - kVersionText; // 56

// Windows-1252 characters 0x80..0x9F; the rest of the page equals Latin-1. Unassigned bytes
// keep their own value, as the system conversion does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number at the start of a text (leading blanks and a sign allowed), 0 when there is none.
int LeadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long value = 0;
    // Digits stop being read once the value reaches 100000000, which keeps the result in int
    // range. Examples: " -12ab" gives -12, and "ab" gives 0.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

QString DecodeCodePage1252(const std::uint8_t* bytes, std::size_t length)
{
    QString text;
    // Each byte becomes one UTF-16 unit: bytes 0x80..0x9F go through the table, and all other
    // bytes map directly, so byte 0x41 becomes 'A'.
    for (std::size_t i = 0; i < length && bytes[i] != 0; ++i) {
        const std::uint8_t b = bytes[i];
        text.append(b >= 0x80 && b <= 0x9F ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b)));
    }
    return text;
}

QString DecodeVersionReply(const std::uint8_t* reply, std::size_t length)
{
    // A reply too short to reach the text, or one whose first text byte is zero, carries no text.
    if (length <= kVersionText || reply[kVersionText] == 0) {
        return {};
    }
    // A 16-bit little-endian length from reply bytes 4 and 5. A length over 60 rejects the whole
    // reply rather than cutting the text short.
    const int textLength = reply[kVersionLengthLow] | (reply[kVersionLengthHigh] << 8);
    if (textLength > kMaxVersionLength) {
        return {};
    }
    // The count is the smallest of three values: the length field, the bytes actually received
    // past the text start, and the 56 bytes a reply can hold. The decode also stops at a zero
    // byte.
    const std::size_t available = std::min(length - kVersionText, kMaxVersionBytes);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(textLength), available);
    return DecodeCodePage1252(reply + kVersionText, count);
}

QString FormatFirmwareVersion(const QString& versionText, int releaseNumber)
{
    if (versionText.isEmpty()) {
        return QString::fromLatin1(kUnknownFirmwareVersion);
    }
    // The build date sits between the first and the second comma: "Dec 28 2024".
    QString datePart;
    const qsizetype firstComma = versionText.indexOf(u',');
    // With no first comma, the date search starts from the whole text. With no second comma, the
    // date part stays empty, and year and day come out as 0.
    const QString afterFirst = firstComma < 0 ? versionText : versionText.mid(firstComma + 1);
    const qsizetype secondComma = afterFirst.indexOf(u',');
    if (secondComma >= 0) {
        datePart = afterFirst.left(secondComma);
    }

    // The year is read from the last four characters of the date part, so "Dec 28 2024" gives
    // 2024.
    const int year = LeadingNumber(QStringView(datePart).right(std::min<qsizetype>(4, datePart.size())));
    int month = 1;
    // The month is searched in the whole text, not just the date part. The first abbreviation
    // found in calendar order wins, and the month stays 1 when none is found.
    for (int m = 0; m < 12; ++m) {
        if (versionText.contains(QLatin1String(kMonths[m]))) {
            month = m + 1;
            break;
        }
    }
    int day = 0;
    const qsizetype space = datePart.indexOf(u' ');
    if (space >= 0) {
        // The day is read from the two characters after the first space of the date part, so "Dec
        // 28 2024" gives 28.
        day = LeadingNumber(QStringView(datePart).mid(space + 1, 2));
    }

    // The release number is printed in hex: the first digit is the major part and the last two
    // digits the minor part. For example, 0x105 gives "1" and "05", so V1.05. A single hex digit
    // serves as both, so 0x5 gives V5.5.
    const QString hex = QString::number(static_cast<unsigned>(releaseNumber), 16);
    const QString major = hex.left(1);
    const QString minor = hex.size() < 2 ? hex : hex.right(2);
    return QString::asprintf("V%s.%s(%04d-%02d-%02d)", qUtf8Printable(major), qUtf8Printable(minor), year,
                             month, day);
}

QString DeviceLink::ReadVersionText(HidHandle* handle)
{
    if (handle == nullptr) {
        return {};
    }
    Frame buffer{};
    int lastRead = 0;
    for (int attempt = 0; attempt < kVersionAttempts; ++attempt) {
        buffer = MakeFrame(command::kVersion);
        lastRead = 0;
        if (handle->Write(buffer.data(), kFrameSize) > 0) {
            m_clock.SleepMs(kVersionReplyWaitMs);
            buffer.fill(0);
            lastRead = handle->ReadTimeout(buffer.data(), kFrameSize, kVersionReadTimeoutMs);
            // A read whose first text byte is zero counts as no answer and is retried.
            if (lastRead > 0 && buffer[kVersionText] != 0) {
                break;
            }
        }
        m_clock.SleepMs(kVersionRetryWaitMs);
    }
    // When every attempt fails, lastRead holds the last attempt's result. A positive read with a
    // zero text byte still reaches DecodeVersionReply, which returns empty.
    if (lastRead <= 0) {
        return {};
    }
    return DecodeVersionReply(buffer.data(),
                              std::min<std::size_t>(static_cast<std::size_t>(lastRead), kReplySize));
}

QString DeviceLink::FirmwareVersionText()
{
    // Only the cached current handle is used; it is not looked up here, so nothing is queried
    // until CurrentHandle has set it.
    if (m_isOpen == 0 || m_currentHandle == nullptr) {
        return QString::fromLatin1(kUnknownFirmwareVersion);
    }
    const int release = CurrentReleaseNumber();
    return FormatFirmwareVersion(ReadVersionText(m_currentHandle), release);
}

} // namespace kx
