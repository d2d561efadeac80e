// Hostile input: deep nesting and floods of broken markup parse without crashing and with a bounded log.
#include "xml/xml_document.h"
#include "xml/xml_result_log.h"
#include "xml_test_util.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(XmlRobustness, DeepNestingIsWalkedAndEdited)
{
    // A hundred thousand nested levels, well-formed because every start tag is matched.
    constexpr int kDepth = 100000;
    XmlDocument doc;
    ASSERT_TRUE(
        doc.SetText(QStringLiteral("<a>").repeated(kDepth) + QStringLiteral("</a>").repeated(kDepth)));
    int depth = 0;
    // Each iteration finds the single "a" at the current level and enters it, so depth counts
    // every level until the innermost one has no child.
    while (doc.FindElement(QStringLiteral("a")) && doc.EnterElement())
        ++depth;
    EXPECT_EQ(depth, kDepth);
    // Appends inside the innermost element and edits it, then requires the written text to parse
    // as well-formed again.
    ASSERT_TRUE(doc.AppendElement(QStringLiteral("leaf")));
    ASSERT_TRUE(doc.SetAttribute(QStringLiteral("v"), QStringLiteral("1")));
    XmlDocument reparsed;
    EXPECT_TRUE(reparsed.SetText(doc.Text()));
}

struct FloodCase
{
    const char* label;
    QString unit;
};

TEST(XmlRobustness, FloodsOfBrokenMarkupKeepTheLogBounded)
{
    // Each unit is repeated 50000 times. None of the results has a valid root, so SetText must
    // return false.
    const FloodCase cases[] = {
        {"unended_start_tags", QStringLiteral("<a>")},
        {"lone_end_tags", QStringLiteral("</a>")},
        {"bare_less_than", QStringLiteral("<")},
        {"unclosed_comments", QStringLiteral("<!--")},
        {"unclosed_cdata", QStringLiteral("<![CDATA[")},
        {"unclosed_quotes", QStringLiteral("<a b='")},
        {"unterminated_tags", QStringLiteral("<a b=1 ")},
        {"unknown_declarations", QStringLiteral("<!x>")},
        {"doctype_openers", QStringLiteral("<!DOCTYPE [")},
        {"processing_openers", QStringLiteral("<?")},
    };
    for (const FloodCase& c : cases) {
        SCOPED_TRACE(c.label);
        XmlDocument doc;
        EXPECT_FALSE(doc.SetText(c.unit.repeated(50000)));
        // Records are counted as newline characters; however many errors the input holds, the
        // count must not exceed kMaxRecords.
        EXPECT_LE(doc.ResultLog().count(QLatin1Char('\n')), XmlResultLog::kMaxRecords);
        doc.Rewind();
        // Walking after Rewind must still finish on whatever elements survived the broken markup.
        test::WalkDocument(doc);
    }
}

TEST(XmlRobustness, ReferenceFloodsStayAsWritten)
{
    // Sixty thousand references with no digits or no ';', then a named one without its ';'. None
    // completes, so the whole value must read back unchanged.
    const QString value = QStringLiteral("&#").repeated(20000) + QStringLiteral("&").repeated(20000) +
                          QStringLiteral("&#x").repeated(20000) + QStringLiteral("&eacute");
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(QStringLiteral("<r a=\"") + value + QStringLiteral("\"/>")));
    ASSERT_TRUE(doc.FindElement(QStringLiteral("r")));
    EXPECT_EQ(doc.GetAttribute(QStringLiteral("a")), value);
}

} // namespace
} // namespace kx
