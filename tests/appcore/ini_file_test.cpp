// Language files are INI files in UTF-8 or UTF-16; names match without regard to case.
#include "texts/ini_file.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace kx {
namespace {

// One sample covers each parser case: a ';' comment line, CRLF endings, spaces around key and
// value, a quoted value, a repeated key and a line with no '='.
const QString kSample =
    QStringLiteral("; texts\r\n[CAPTION]\r\n1=Kelvaronix\r\n[KB.DIALOG]\r\n11 = Exit \r\n820=未连接键盘\r\n"
                   "21=\"quoted\"\r\n21=second\r\nnot a pair\r\n");

// Encodes the sample and puts the given byte order mark bytes in front, so one text yields every
// file form the reader has to recognise.
QByteArray Encoded(QStringConverter::Encoding encoding, const QByteArray& mark)
{
    return mark + QStringEncoder(encoding)(kSample);
}

TEST(IniFile, ReadsTheSameTextsInEveryEncoding)
{
    // The forms are plain UTF-8, UTF-8 with its byte order mark, and UTF-16 in both byte orders,
    // each with its mark. UTF-16 without a mark is not among them.
    const QByteArray files[] = {
        Encoded(QStringConverter::Utf8, {}),
        Encoded(QStringConverter::Utf8, "\xEF\xBB\xBF"),
        Encoded(QStringConverter::Utf16LE, "\xFF\xFE"),
        Encoded(QStringConverter::Utf16BE, "\xFE\xFF"),
    };
    for (const QByteArray& bytes : files) {
        const IniFile ini = IniFile::FromBytes(bytes);
        EXPECT_EQ(ini.Value(QStringLiteral("CAPTION"), QStringLiteral("1")), QStringLiteral("Kelvaronix"));
        EXPECT_EQ(ini.Value(QStringLiteral("KB.DIALOG"), QStringLiteral("11")), QStringLiteral("Exit"));
        // The non-ASCII value shows the decoding itself came out right, not only its ASCII range.
        EXPECT_EQ(ini.Value(QStringLiteral("KB.DIALOG"), QStringLiteral("820")),
                  QStringLiteral("未连接键盘"));
    }
}

TEST(IniFile, LookupRules)
{
    const IniFile ini = IniFile::FromBytes(kSample.toUtf8());
    // The lower-case section name still finds KB.DIALOG, and the stored " Exit " comes back
    // trimmed.
    EXPECT_EQ(ini.Value(QStringLiteral("kb.dialog"), QStringLiteral("11")), QStringLiteral("Exit"));
    EXPECT_EQ(ini.Value(QStringLiteral("KB.DIALOG"), QStringLiteral("21")), QStringLiteral("quoted"))
        << "quotes are removed and the first of two equal keys wins";
    EXPECT_TRUE(ini.Value(QStringLiteral("KB.DIALOG"), QStringLiteral("1")).isEmpty()) << "other section";
    EXPECT_TRUE(ini.Value(QStringLiteral("MISSING"), QStringLiteral("1")).isEmpty());
    // A line without '=' adds no key, not even one named by its whole text.
    EXPECT_FALSE(ini.Contains(QStringLiteral("KB.DIALOG"), QStringLiteral("not a pair")));
}

TEST(IniFile, MissingFileIsEmpty)
{
    IniFile ini;
    // Load returns false for a file it cannot read and leaves the IniFile empty. Lookups then give
    // empty strings rather than failing.
    EXPECT_FALSE(IniFile::Load(QStringLiteral("/nonexistent/1033.lan"), ini));
    EXPECT_TRUE(ini.Value(QStringLiteral("CAPTION"), QStringLiteral("1")).isEmpty());
}

} // namespace
} // namespace kx
