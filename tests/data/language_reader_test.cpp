// The checks of the data tests themselves: each fault they exist for must really be reported.
#include "language_file_reader.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using testing::LanguageFile;
using testing::NumberedMarkers;
using testing::Placeholders;
using testing::ReadLanguageFile;
using testing::ValueProblems;

// Prepended to each body so that a missing mark is not among the problems a case expects.
const QByteArray kBom("\xEF\xBB\xBF");

TEST(LanguageFileReader, ReadsAWellFormedFile)
{
    // The blank line and the "; note" line must produce no entries, which the size of 2 confirms;
    // the value "%s:v%s" is stored unchanged.
    const LanguageFile file = ReadLanguageFile(kBom + "[CAPTION]\r\n1=Kelvaronix\r\n\r\n; note\r\n"
                                                      "[KB.DIALOG]\r\n11=Exit\r\n1053=%s:v%s\r\n");
    EXPECT_TRUE(file.hasByteOrderMark);
    EXPECT_TRUE(file.validUtf8);
    EXPECT_TRUE(file.problems.isEmpty()) << file.problems.join(u'|').toStdString();
    EXPECT_EQ(file.sections.value("CAPTION").value(1), QStringLiteral("Kelvaronix"));
    EXPECT_EQ(file.sections.value("KB.DIALOG").value(11), QStringLiteral("Exit"));
    EXPECT_EQ(file.sections.value("KB.DIALOG").size(), 2);
}

TEST(LanguageFileReader, ReportsEncodingFaults)
{
    // Without the mark, the flag is false even though the rest of the text is read.
    EXPECT_FALSE(ReadLanguageFile("[CAPTION]\r\n1=x\r\n").hasByteOrderMark);
    // Bad encoding clears validUtf8 for the whole file instead of adding a line problem.
    EXPECT_FALSE(ReadLanguageFile(kBom + "[CAPTION]\r\n1=\xC3\x28\r\n").validUtf8);
    EXPECT_FALSE(ReadLanguageFile(kBom + "[CAPTION]\r\n1=\xE6\x96\r\n").validUtf8); // cut character
}

TEST(LanguageFileReader, ReportsLayoutFaults)
{
    struct Case
    {
        const char* name;
        QByteArray body;
    };
    // Each body has a single fault, so a non-empty list shows that this fault alone is caught: "11
    // " and "1l" fail the decimal-key check, the first body's bare LF stays inside one line, and
    // the unterminated body fails the final CR LF check.
    const Case cases[] = {
        {"bare LF line end", "[KB.DIALOG]\n11=Exit\r\n"},
        {"bare CR inside a value", "[KB.DIALOG]\r\n11=Ex\rit\r\n"},
        {"no line end at the end", "[KB.DIALOG]\r\n11=Exit"},
        {"id twice in a section", "[KB.DIALOG]\r\n11=Exit\r\n11=Quit\r\n"},
        {"section twice", "[KB.DIALOG]\r\n11=Exit\r\n[KB.DIALOG]\r\n12=x\r\n"},
        {"text before any section", "11=Exit\r\n[KB.DIALOG]\r\n"},
        {"key that is not decimal", "[KB.DIALOG]\r\n1l=Exit\r\n"},
        {"key with a blank", "[KB.DIALOG]\r\n11 =Exit\r\n"},
        {"line without '='", "[KB.DIALOG]\r\nExit\r\n"},
        {"broken section header", "[KB.DIALOG\r\n11=Exit\r\n"},
    };
    // Only the presence of a problem is checked, not its wording.
    for (const Case& c : cases)
        EXPECT_FALSE(ReadLanguageFile(kBom + c.body).problems.isEmpty()) << c.name;
}

TEST(LanguageFileReader, ReportsValueFaults)
{
    struct Case
    {
        QString value;
        bool fine;
    };
    // The 259 and 260 cases bound the length limit; "%0 or %a" fails because neither '0' nor 'a'
    // follows '%' in an accepted form.
    const Case cases[] = {
        {QString(), false},
        {QString(259, u'字'), true},
        {QString(260, u'x'), false},
        {QStringLiteral(" Exit"), false},
        {QStringLiteral("Exit "), false},
        {QStringLiteral("\"Exit\""), false},
        {QStringLiteral("'Exit'"), false},
        {QStringLiteral("\"Exit\" now"), true},
        {QStringLiteral("50% done"), false},
        {QStringLiteral("ends in %"), false},
        {QStringLiteral("%s: %d%%"), true},
        {QStringLiteral("because %2 (%1)"), true},
        {QStringLiteral("%0 or %a"), false},
    };
    // fine means no problem at all, not just the absence of one particular problem.
    for (const Case& c : cases)
        EXPECT_EQ(ValueProblems(c.value).isEmpty(), c.fine) << c.value.toStdString();
}

TEST(LanguageFileReader, ListsPlaceholdersInOrder)
{
    // Repeats are kept, so a translation must use "%s" exactly three times.
    EXPECT_EQ(Placeholders(QStringLiteral("%s:v%s, %s")), (QStringList{"%s", "%s", "%s"}));
    EXPECT_EQ(Placeholders(QStringLiteral("%s: %d%%")), (QStringList{"%s", "%d", "%%"}));
    EXPECT_EQ(Placeholders(QStringLiteral("%d then %s")), (QStringList{"%d", "%s"}));
    EXPECT_EQ(Placeholders(QStringLiteral("%x")), (QStringList{"%?"}));
    EXPECT_TRUE(Placeholders(QStringLiteral("no directives")).isEmpty());
    // Numbered markers are skipped here and checked only by NumberedMarkers.
    EXPECT_TRUE(Placeholders(QStringLiteral("%2 before %1")).isEmpty());
}

TEST(LanguageFileReader, ListsNumberedMarkersInAnyOrder)
{
    // Repeats collapse and the result is sorted, so the later "%2" adds nothing.
    EXPECT_EQ(NumberedMarkers(QStringLiteral("%2 before %1, %2 again")), (QStringList{"%1", "%2"}));
    EXPECT_EQ(NumberedMarkers(QStringLiteral("%1 then %2")), NumberedMarkers(QStringLiteral("%2 then %1")));
    EXPECT_NE(NumberedMarkers(QStringLiteral("%1 only")), NumberedMarkers(QStringLiteral("%1 and %2")));
    // "%%" is consumed as a pair and "%s" is no numbered marker, so nothing is found.
    EXPECT_TRUE(NumberedMarkers(QStringLiteral("100%% sure, %s")).isEmpty());
}

} // namespace
} // namespace kx
