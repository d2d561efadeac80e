// Parsing: well-formedness, every named error, and what stays navigable after errors.
#include "xml/xml_document.h"
#include "xml_test_util.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Each expected event is a substring that must appear somewhere in ResultLog after parsing.
struct ParseCase
{
    const char* label;
    const char* text;
    bool wellFormed;
    std::vector<const char*> events; // recorded by the parse
};

TEST(XmlParse, WellFormednessAndNamedErrors)
{
    // Only a missing or extra root and unmatched tags decide well-formedness. Syntax errors inside
    // tags are logged while the document stays well-formed. An unterminated DOCTYPE subset
    // swallows the rest of the text, which is why it also has no root.
    const ParseCase cases[] = {
        {"declaration_and_root",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n<a/>\r\n</r>\r\n",
         true,
         {}},
        {"comments_cdata_doctype_pi",
         "<!DOCTYPE r [<!ENTITY e \"a>b\"> <!-- ] > -->]><!-- <x/> --><r><![CDATA[<y/>]]><?pi <z/>?></r>",
         true,
         {}},
        {"lowercase_html_doctype", "<!doctype html><html></html>", true, {}},
        {"quoted_greater_than_in_value", "<r a=\"1>2\" b='<'/>", true, {}},
        {"no_root_element", "<?xml version=\"1.0\"?>\r\n", false, {"no_root_element"}},
        {"empty_text", "", false, {"no_root_element"}},
        {"two_roots", "<a/><b/>", false, {"root_has_sibling"}},
        {"lone_end_tag", "<r></x></r>", false, {"lone_end_tag"}},
        {"unended_start_tag", "<r><a></r>", false, {"unended_start_tag"}},
        {"unended_root", "<r><a/>", false, {"unended_start_tag", "root_has_sibling"}},
        {"crossed_tags", "<r><a><b></a></b></r>", false, {"unended_start_tag", "lone_end_tag"}},
        // Tag syntax errors are recorded; they alone do not make the document ill-formed.
        {"first_tag_syntax_space", "<r>< a></r>", true, {"first_tag_syntax"}},
        {"first_tag_syntax_digit", "<r><1/></r>", true, {"first_tag_syntax"}},
        {"first_tag_syntax_empty_end", "<r></></r>", true, {"first_tag_syntax"}},
        {"first_tag_syntax_at_end", "<r/><", true, {"first_tag_syntax"}},
        {"unterminated_tag_syntax", "<r><a b=\"1\" <c/></r>", true, {"unterminated_tag_syntax"}},
        {"unterminated_tag_at_end", "<r/><a", true, {"unterminated_tag_syntax"}},
        {"unterminated_quote", "<r/><a b=\"1/>", true, {"unterminated_tag_syntax"}},
        {"unterminated_processing_instruction", "<r/><?pi", true, {"unterminated_tag_syntax"}},
        {"exclamation_tag_syntax", "<r><!ELEMENT r ANY></r>", true, {"exclamation_tag_syntax"}},
        {"unterminated_comment", "<r/><!-- never closed", true, {"exclamation_tag_syntax"}},
        {"doctype_tag_syntax", "<!DOCTYPE r [ <r/>", false, {"doctype_tag_syntax", "no_root_element"}},
        {"doctype_cut_by_tag", "<!DOCTYPE r <r/>", true, {"doctype_tag_syntax"}},
        {"cdata_section_syntax", "<r/><![CDATA[ never closed", true, {"cdata_section_syntax"}},
        {"cdata_section_wrong_keyword", "<r><![CDATX[a]]></r>", true, {"cdata_section_syntax"}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.label);
        XmlDocument doc;
        // SetText stores the text, parses it and returns whether it is well-formed.
        EXPECT_EQ(doc.SetText(QString::fromUtf8(c.text)), c.wellFormed);
        const QString log = doc.ResultLog();
        for (const char* event : c.events)
            EXPECT_TRUE(log.contains(QString::fromLatin1(event))) << event << " missing from\n"
                                                                  << log.toStdString();
        // With no events expected, the log may hold other lines, but none naming an error family
        // ("_syntax", "_tag", "root_").
        if (c.events.empty()) {
            EXPECT_FALSE(log.contains(QStringLiteral("_syntax")) || log.contains(QStringLiteral("_tag")) ||
                         log.contains(QStringLiteral("root_")))
                << log.toStdString();
        }
    }
}

struct StructureCase
{
    const char* label;
    const char* text;
    // The expected output of test::WalkDocument: names, "attr=value" pairs, and ")" where an
    // element's children end.
    QStringList walk;
};

TEST(XmlParse, ElementsFoundAroundErrorsStayNavigable)
{
    // Turns a braced list of literals into a QStringList so the expected walks stay compact.
    const auto L = [](std::initializer_list<const char*> items) {
        QStringList list;
        for (const char* item : items)
            list.append(QString::fromUtf8(item));
        return list;
    };
    // An unended element is closed at once, so its would-be children become its siblings. In
    // "unended_at_the_end", r, a and b all end up at the top level. Lone end tags, broken tags,
    // and markup inside comments, CDATA and processing instructions produce no elements.
    const StructureCase cases[] = {
        {"nested", "<r><a x=\"1\"><b/></a><c/></r>", L({"r", "a", "x=1", "b", ")", ")", "c", ")", ")"})},
        // An unended element keeps no content: what followed it belongs to its parent.
        {"unended_hands_children_up", "<r><a><b/><c></c></r>", L({"r", "a", ")", "b", ")", "c", ")", ")"})},
        {"nested_unended", "<r><a><b><c/></r>", L({"r", "a", ")", "b", ")", "c", ")", ")"})},
        {"lone_end_tag_skipped", "<r><a/></q><b/></r>", L({"r", "a", ")", "b", ")", ")"})},
        {"unended_at_the_end", "<r><a><b/>", L({"r", ")", "a", ")", "b", ")"})},
        {"broken_tag_skipped", "<r>< x><a/></r>", L({"r", "a", ")", ")"})},
        {"markup_is_not_elements", "<r><!-- <c/> --><![CDATA[<d/>]]><?p <e/>?></r>", L({"r", ")"})},
        {"end_tag_with_space", "<r><a></a ></r >", L({"r", "a", ")", ")"})},
    };
    for (const StructureCase& c : cases) {
        SCOPED_TRACE(c.label);
        // WalkText ignores SetText's result, so even ill-formed text is walked.
        EXPECT_EQ(test::WalkText(QString::fromUtf8(c.text)), c.walk);
    }
}

TEST(XmlParse, ParseAgainStartsFromTheTop)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(QStringLiteral("<r><a/></r>")));
    ASSERT_TRUE(doc.FindElement(QStringLiteral("r")));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(QStringLiteral("a")));
    // Parse re-reads the current text and resets the cursor: no current element and nothing
    // remembered at any level.
    ASSERT_TRUE(doc.Parse());
    EXPECT_TRUE(doc.ElementName().isEmpty());
    // Failing to leave shows the cursor is back at the top level, not inside r.
    EXPECT_FALSE(doc.LeaveElement());
    EXPECT_TRUE(doc.FindElement(QStringLiteral("r")));
}

} // namespace
} // namespace kx
