// Writing: attributes, appended elements, the text they produce, and a saved document read back.
#include "support/temp_folder.h"
#include "xml/xml_document.h"
#include "xml_test_util.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Written documents separate lines with CRLF, starting right after this declaration.
const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");

TEST(XmlWriter, BuildsADocumentLineByLine)
{
    XmlDocument doc;
    // The text is kept even though there is no root yet, so elements can be appended after the
    // declaration.
    EXPECT_FALSE(doc.SetText(kDeclaration)); // no root yet
    // At the top level with no current element, the root goes after the declaration and becomes
    // current.
    ASSERT_TRUE(doc.AppendElement(QStringLiteral("profile")));
    ASSERT_TRUE(doc.SetAttribute(QStringLiteral("name"), QStringLiteral("P1")));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(QStringLiteral("item")));
    ASSERT_TRUE(doc.SetAttribute(QStringLiteral("key"), QStringLiteral("1")));
    // Appends after the current element, the first item, so the second item follows it on its own
    // line.
    ASSERT_TRUE(doc.AppendElement(QStringLiteral("item")));
    ASSERT_TRUE(doc.SetAttribute(QStringLiteral("key"), QStringLiteral("2")));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(QStringLiteral("event")));
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.LeaveElement());
    // A parent gets a separate end tag once it has children. Each element takes its own line, and
    // no CRLF follows the root's end tag.
    EXPECT_EQ(doc.Text(), kDeclaration + QStringLiteral("<profile name=\"P1\">\r\n"
                                                        "<item key=\"1\"/>\r\n"
                                                        "<item key=\"2\">\r\n"
                                                        "<event/>\r\n"
                                                        "</item>\r\n"
                                                        "</profile>"));
    // The built text must parse back as well-formed.
    EXPECT_TRUE(XmlDocument().SetText(doc.Text()));
}

struct AppendCase
{
    const char* label;
    const char* text;
    std::vector<const char*> path; // elements entered before appending; "" stops inside
    bool enterLast;                // append inside the last element of path (no current)
    const char* expected;
};

TEST(XmlWriter, AppendedElementsGoOnTheirOwnLine)
{
    // Appending into a self-closing tag turns it into a start and end pair, keeping any space
    // before "/>". After a sibling written compactly, only a CRLF is added before the new element.
    // Empty text gets a bare root with no declaration.
    const AppendCase cases[] = {
        {"after_current",
         "<r>\r\n<a/>\r\n<c/>\r\n</r>",
         {"r", "a"},
         false,
         "<r>\r\n<a/>\r\n<n/>\r\n<c/>\r\n</r>"},
        {"last_child_of_parent", "<r>\r\n<a/>\r\n</r>", {"r"}, true, "<r>\r\n<a/>\r\n<n/>\r\n</r>"},
        {"into_empty_element_tag", "<r a=\"1\"/>", {"r"}, true, "<r a=\"1\">\r\n<n/>\r\n</r>"},
        {"into_spaced_empty_tag", "<r />", {"r"}, true, "<r >\r\n<n/>\r\n</r>"},
        {"into_start_and_end_tag", "<r></r>", {"r"}, true, "<r>\r\n<n/>\r\n</r>"},
        {"into_tag_pair_with_line", "<r>\r\n</r>", {"r"}, true, "<r>\r\n<n/>\r\n</r>"},
        {"after_the_root", "<r/>", {"r"}, false, "<r/>\r\n<n/>"},
        {"after_compact_sibling", "<r><a/></r>", {"r", "a"}, false, "<r><a/>\r\n<n/></r>"},
        {"first_element_of_empty_text", "", {}, false, "<n/>"},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.label);
        XmlDocument doc;
        doc.SetText(QString::fromUtf8(c.text));
        // EnterElement runs before each step except the first, so the last path element is current
        // but not entered unless enterLast is set.
        for (std::size_t i = 0; i < c.path.size(); ++i) {
            if (i > 0) {
                ASSERT_TRUE(doc.EnterElement());
            }
            ASSERT_TRUE(doc.FindElement(QString::fromLatin1(c.path[i])));
        }
        if (c.enterLast) {
            ASSERT_TRUE(doc.EnterElement());
        }
        ASSERT_TRUE(doc.AppendElement(QStringLiteral("n")));
        // The appended element becomes the current one.
        EXPECT_EQ(doc.ElementName(), QStringLiteral("n"));
        EXPECT_EQ(doc.Text(), QString::fromUtf8(c.expected));
        // The index was kept in step with the text.
        doc.Rewind();
        // A walk of the edited document must equal a walk of a fresh parse of its text, so the
        // stored positions matched the new text.
        EXPECT_EQ(test::WalkDocument(doc), test::WalkText(doc.Text()));
    }
}

struct SetAttributeCase
{
    const char* tag;
    const char* name;
    QString value;
    const char* expected;
};

TEST(XmlWriter, SetAttributeReplacesOrAppends)
{
    // A replaced value keeps its quote character and is escaped to suit it. Bare and valueless
    // attributes are rewritten with double quotes. New attributes go before "/>" or ">" after a
    // space. Names match whole. Only the first of two duplicates is replaced.
    const SetAttributeCase cases[] = {
        {"<r a=\"1\"/>", "a", QStringLiteral("2"), "<r a=\"2\"/>"},
        {"<r a='1'/>", "a", QStringLiteral("x'y"), "<r a='x&apos;y'/>"},
        {"<r a=1 b=\"2\"/>", "a", QStringLiteral("v w"), "<r a=\"v w\" b=\"2\"/>"},
        {"<r a b=\"2\"/>", "a", QStringLiteral("v"), "<r a=\"v\" b=\"2\"/>"},
        {"<r/>", "a", QStringLiteral("<&\">"), "<r a=\"&lt;&amp;&quot;&gt;\"/>"},
        {"<r></r>", "a", QStringLiteral("v"), "<r a=\"v\"></r>"},
        {"<r ab=\"1\"/>", "b", QStringLiteral("2"), "<r ab=\"1\" b=\"2\"/>"},
        {"<r x=\"b=1\"/>", "b", QStringLiteral("2"), "<r x=\"b=1\" b=\"2\"/>"},
        {"<r a=\"1\" a=\"2\"/>", "a", QStringLiteral("3"), "<r a=\"3\" a=\"2\"/>"},
    };
    for (const SetAttributeCase& c : cases) {
        SCOPED_TRACE(c.tag);
        XmlDocument doc;
        doc.SetText(QString::fromUtf8(c.tag));
        ASSERT_TRUE(doc.FindElement(QStringLiteral("r")));
        ASSERT_TRUE(doc.SetAttribute(QString::fromLatin1(c.name), c.value));
        EXPECT_EQ(doc.Text(), QString::fromUtf8(c.expected));
        // Reading back returns the unescaped value that was set.
        EXPECT_EQ(doc.GetAttribute(QString::fromLatin1(c.name)), c.value);
    }
}

TEST(XmlWriter, EditsKeepLaterElementsInPlace)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(QStringLiteral("<r><a x=\"1\"/><b y=\"2\"><c z=\"3\"/></b></r><!-- end -->")));
    ASSERT_TRUE(doc.FindElement(QStringLiteral("r")));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(QStringLiteral("a")));
    // The value grows, so all text after a's tag shifts. The Find and Enter calls that follow must
    // still land on b and c.
    ASSERT_TRUE(doc.SetAttribute(QStringLiteral("x"), QStringLiteral("a much longer value than before")));
    ASSERT_TRUE(doc.SetAttribute(QStringLiteral("new"), QString()));
    ASSERT_TRUE(doc.FindElement(QStringLiteral("b")));
    ASSERT_TRUE(doc.SetAttribute(QStringLiteral("y"), QString()));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.FindElement(QStringLiteral("c")));
    EXPECT_EQ(doc.GetAttribute(QStringLiteral("z")), QStringLiteral("3"));
    ASSERT_TRUE(doc.AppendElement(QStringLiteral("d")));
    ASSERT_TRUE(doc.SetAttribute(QStringLiteral("w"), QStringLiteral("4")));
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.LeaveElement());
    // After both leaves, r is current at the top level, so the second root goes right after r,
    // before the trailing comment.
    ASSERT_TRUE(doc.AppendElement(QStringLiteral("second_root")));

    doc.Rewind();
    const QStringList walked = test::WalkDocument(doc);
    EXPECT_EQ(walked, test::WalkText(doc.Text()));
    EXPECT_TRUE(walked.contains(QStringLiteral("w=4")));
    // After the current element (the root), not at the end of the text.
    EXPECT_TRUE(doc.Text().endsWith(QStringLiteral("</r>\r\n<second_root/><!-- end -->")));
}

TEST(XmlWriter, RefusesNamesThatWouldBreakTheTag)
{
    // Each name is empty, holds a character that would end or split a tag, or starts with a digit
    // or '!'.
    const QString badNames[] = {QString(),
                                QStringLiteral("a b"),
                                QStringLiteral("a>"),
                                QStringLiteral("1a"),
                                QStringLiteral("a/b"),
                                QStringLiteral("a=b"),
                                QStringLiteral("a\"b"),
                                QStringLiteral("!a"),
                                QStringLiteral("a&b;")};
    for (const QString& name : badNames) {
        SCOPED_TRACE(name.toStdString());
        XmlDocument doc;
        ASSERT_TRUE(doc.SetText(QStringLiteral("<r/>")));
        ASSERT_TRUE(doc.FindElement(QStringLiteral("r")));
        EXPECT_FALSE(doc.SetAttribute(name, QStringLiteral("v")));
        EXPECT_FALSE(doc.AppendElement(name));
        // A refused call changes neither the text nor the current element.
        EXPECT_EQ(doc.Text(), QStringLiteral("<r/>"));
        EXPECT_EQ(doc.ElementName(), QStringLiteral("r"));
    }
}

TEST(XmlWriter, LeavesATagAloneWhenTheValueWouldNotReadBack)
{
    // "a=" with nothing after it would swallow an appended attribute as its own value.
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(QStringLiteral("<r a=></r>")));
    ASSERT_TRUE(doc.FindElement(QStringLiteral("r")));
    // A new attribute would follow the bare "a=", so the tag is left untouched and the call fails.
    EXPECT_FALSE(doc.SetAttribute(QStringLiteral("b"), QStringLiteral("v")));
    EXPECT_EQ(doc.Text(), QStringLiteral("<r a=></r>"));
    // Replacing a's own value rewrites the empty bare value with quotes, which does read back.
    EXPECT_TRUE(doc.SetAttribute(QStringLiteral("a"), QStringLiteral("v")));
    EXPECT_EQ(doc.Text(), QStringLiteral("<r a=\"v\"></r>"));
}

TEST(XmlWriter, SavedDocumentLoadsBackWithTheSameElementsAndValues)
{
    XmlDocument doc;
    doc.SetText(kDeclaration);
    ASSERT_TRUE(doc.AppendElement(QStringLiteral("macro")));
    // A value mixing a non-ASCII letter, every markup character and a character above U+FFFF, so
    // both escaping and UTF-8 saving are exercised.
    ASSERT_TRUE(doc.SetAttribute(QStringLiteral("name"), QStringLiteral("Caf\u00e9 <1> & \"2\" \U0001F3AE")));
    ASSERT_TRUE(doc.EnterElement());
    ASSERT_TRUE(doc.AppendElement(QStringLiteral("macroitems")));
    ASSERT_TRUE(doc.EnterElement());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(doc.AppendElement(QStringLiteral("item")));
        ASSERT_TRUE(doc.SetAttribute(QStringLiteral("key"), QString::number(i)));
        ASSERT_TRUE(doc.SetAttribute(QStringLiteral("delay"), QString::number(i * 10)));
    }
    ASSERT_TRUE(doc.LeaveElement());
    ASSERT_TRUE(doc.LeaveElement());
    doc.Rewind();
    const QStringList built = test::WalkDocument(doc);

    test::TempFolder folder;
    const QString path = folder.FilePath(QStringLiteral("macro.xml"));
    ASSERT_TRUE(doc.SaveFile(path));
    // The file's bytes must begin with the UTF-8 declaration exactly as it was in the text.
    EXPECT_TRUE(test::TempFolder::ReadFile(path).startsWith(kDeclaration.toUtf8()));

    XmlDocument loaded;
    ASSERT_TRUE(loaded.LoadFile(path));
    // The test calls Parse explicitly after LoadFile before walking the loaded document.
    ASSERT_TRUE(loaded.Parse());
    EXPECT_EQ(test::WalkDocument(loaded), built);
    // The macro name, its attribute and macroitems give three entries. Each of the five items adds
    // its name, key, delay and ")". Two more ")" close macroitems and macro, for 25 in all.
    EXPECT_EQ(built.size(), 1 + 1 + 1 + 5 * 4 + 2);
}

} // namespace
} // namespace kx
