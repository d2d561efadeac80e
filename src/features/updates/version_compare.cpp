// Comparing update versions.
#include "features/updates/version_compare.h"


#include <QStringList>

#include <algorithm>

namespace kx {

namespace {

// The leading decimal digits of a part; no digits is 0. Digits past what fits saturate, so a
// long run of nines still compares as large rather than wrapping.
long long LeadingNumber(const QString& part)
{
    constexpr long long kLimit = 100000000000000000LL; // times 10 plus a digit still fits
    long long value = 0;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        if (value < kLimit)
            value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

int CompareVersions(const QString& current, const QString& latest)
{
    const QStringList ours = current.split(QLatin1Char('.'));
    const QStringList theirs = latest.split(QLatin1Char('.'));
    if (ours.size() != theirs.size())
        return 2;
    for (qsizetype i = 0; i < ours.size(); ++i) {
        const long long a = LeadingNumber(ours[i]);
        const long long b = LeadingNumber(theirs[i]);
        if (a > b)
            return -1;
        if (a < b)
            return 1;
    }
    return 0;
}

bool AcceptableVersionText(const QString& text, int maxLength)
{
    // The text becomes part of an address and of file names: letters, digits, '.', '_' and '-'
    // only, so it can neither leave its folder nor change the address.
    if (text.isEmpty() || text.size() > maxLength)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'.' ||
               u == u'_' || u == u'-';
    });
}

QString FirmwareNumberText(int releaseNumber)
{
    return QString::number(static_cast<unsigned>(releaseNumber), 16);
}

} // namespace kx
