// Navigation with the cursor, and reading attributes in every quoting style.
#include "xml/xml_document.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// CRLF lines, a nested child under the first item, an "other" sibling between the items, and an
// item outside macroitems. Together they test that a search stays on one level and skips other
// names.
const QString kMacros = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                       "<macro name=\"m\">\r\n"
                                       "<macroitems>\r\n"
                                       "<item key=\"1\"><sub/></item>\r\n"
                                       "<other/>\r\n"
                                       "<item key=\"2\"/>\r\n"
                                       "<item key=\"3\"/>\r\n"
                                       "</macroitems>\r\n"
                                       "<item key=\"outside\"/>\r\n"
                                       "</macro>\r\n");

// SetUp enters macro and then macroitems, so every test starts inside macroitems with no current
// element. The first FindElement then searches macroitems' children from the start.
class XmlNavigation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_doc.SetText(kMacros));
        ASSERT_TRUE(m_doc.FindElement(QStringLiteral("macro")));
        ASSERT_TRUE(m_doc.EnterElement());
        ASSERT_TRUE(m_doc.FindElement(QStringLiteral("macroitems")));
        ASSERT_TRUE(m_doc.EnterElement());
    }
    // Reads "key" on the current element. The result is empty when the attribute is absent or
    // there is no current element.
    QString Key() const { return m_doc.GetAttribute(QStringLiteral("key")); }

    XmlDocument m_doc;
};

TEST_F(XmlNavigation, FindElementStepsThroughRepeatsThenFails)
{
    QStringList keys;
    // Each call searches forward from the current element among its siblings, skipping "other",
    // and returns false once no later match exists.
    while (m_doc.FindElement(QStringLiteral("item")))
        keys.append(Key());
    EXPECT_EQ(keys, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // The failed search left the cursor on the last item.
    EXPECT_EQ(Key(), QStringLiteral("3"));
}

TEST_F(XmlNavigation, FindElementDoesNotSearchChildrenOrMatchPartOfAName)
{
    // These run with no current element inside macroitems. "sub" is a grandchild, "ite" is only
    // part of a name, and the match is case-sensitive, so all three fail. With nothing found,
    // there is still no current element.
    EXPECT_FALSE(m_doc.FindElement(QStringLiteral("sub")));
    EXPECT_FALSE(m_doc.FindElement(QStringLiteral("ite")));
    EXPECT_FALSE(m_doc.FindElement(QStringLiteral("Item")));
    EXPECT_TRUE(m_doc.ElementName().isEmpty());
}

TEST_F(XmlNavigation, LeaveThenEnterReturnsToTheLeftElement)
{
    ASSERT_TRUE(m_doc.FindElement(QStringLiteral("item")));
    ASSERT_TRUE(m_doc.FindElement(QStringLiteral("item")));
    // LeaveElement moves up to macroitems and remembers item 2 as the child that was current.
    ASSERT_TRUE(m_doc.LeaveElement());
    EXPECT_EQ(m_doc.ElementName(), QStringLiteral("macroitems"));
    // Entering restores the remembered child instead of starting with no current element.
    ASSERT_TRUE(m_doc.EnterElement());
    EXPECT_EQ(Key(), QStringLiteral("2"));
    // ...and the search goes on from there.
    ASSERT_TRUE(m_doc.FindElement(QStringLiteral("item")));
    EXPECT_EQ(Key(), QStringLiteral("3"));
}

TEST_F(XmlNavigation, EnterAfterFindOrAppendHasNoCurrentChild)
{
    // Leaving here sets macroitems as current at the macro level and remembers item 1 inside it.
    ASSERT_TRUE(m_doc.FindElement(QStringLiteral("item")));
    ASSERT_TRUE(m_doc.LeaveElement());
    // Found after leaving: entering it starts with no current element.
    ASSERT_TRUE(m_doc.FindElement(QStringLiteral("item")));
    EXPECT_EQ(Key(), QStringLiteral("outside"));
    ASSERT_TRUE(m_doc.EnterElement());
    EXPECT_TRUE(m_doc.ElementName().isEmpty());
    // The first leave returns to macro's level with "outside" current. The second reaches the top
    // level with macro current and remembers "outside".
    ASSERT_TRUE(m_doc.LeaveElement());
    ASSERT_TRUE(m_doc.LeaveElement());
    // A failed search keeps what LeaveElement remembered.
    EXPECT_FALSE(m_doc.FindElement(QStringLiteral("nothing")));
    ASSERT_TRUE(m_doc.EnterElement());
    EXPECT_EQ(Key(), QStringLiteral("outside"));
    // Appended: entering it starts with no current element either.
    ASSERT_TRUE(m_doc.AppendElement(QStringLiteral("item")));
    ASSERT_TRUE(m_doc.EnterElement());
    EXPECT_TRUE(m_doc.ElementName().isEmpty());
    ASSERT_TRUE(m_doc.LeaveElement());
    ASSERT_TRUE(m_doc.LeaveElement());
    // The last LeaveElement remembered the appended item as macro's current child, so entering
    // lands on it. It has no key attribute, so Key() is empty.
    ASSERT_TRUE(m_doc.EnterElement());
    EXPECT_EQ(m_doc.ElementName(), QStringLiteral("item"));
    EXPECT_TRUE(Key().isEmpty());
}

TEST(XmlCursor, FailuresLeaveTheCursorWhereItWas)
{
    // A document with no text has no element to find, enter, leave or edit.
    XmlDocument empty;
    EXPECT_FALSE(empty.FindElement(QStringLiteral("r")));
    EXPECT_FALSE(empty.EnterElement());
    EXPECT_FALSE(empty.LeaveElement());
    EXPECT_TRUE(empty.GetAttribute(QStringLiteral("a")).isEmpty());
    EXPECT_FALSE(empty.SetAttribute(QStringLiteral("a"), QStringLiteral("1")));

    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(QStringLiteral("<r a=\"1\"><b/></r>")));
    EXPECT_FALSE(doc.EnterElement()); // no current element yet
    EXPECT_FALSE(doc.LeaveElement()); // already at the top
    EXPECT_TRUE(doc.GetAttribute(QStringLiteral("a")).isEmpty());
    ASSERT_TRUE(doc.FindElement(QStringLiteral("r")));
    // "b" is a child of r, not a sibling, so the search fails and r stays current.
    EXPECT_FALSE(doc.FindElement(QStringLiteral("b")));
    EXPECT_EQ(doc.GetAttribute(QStringLiteral("a")), QStringLiteral("1"));
    ASSERT_TRUE(doc.EnterElement());
    // Inside r there is no current element yet, so r's own attribute is no longer visible.
    EXPECT_TRUE(doc.GetAttribute(QStringLiteral("a")).isEmpty());
    // EnterElement needs a current element, which a fresh level does not have.
    EXPECT_FALSE(doc.EnterElement());
}

// Holds only the opening tag. The test adds "</r>" when the tag is not self-closing, so the root
// is always ended.
struct AttributeCase
{
    const char* tag;
    const char* name;
    QString value;
};

TEST(XmlAttributes, QuotingStylesAndWholeNames)
{
    // Bare values end at whitespace or at "/>" and ">". Spaces around '=' are allowed. Names match
    // whole and case-sensitively, so "ab", "data-b" and "b=" inside another value do not count. A
    // valueless attribute is skipped over, and an empty value reads as an empty string.
    const AttributeCase cases[] = {
        {"<r a=\"double\"/>", "a", QStringLiteral("double")},
        {"<r a='single'/>", "a", QStringLiteral("single")},
        {"<r a=bare b=\"2\"/>", "a", QStringLiteral("bare")},
        {"<r a=bare>", "a", QStringLiteral("bare")},
        {"<r a=bare/>", "a", QStringLiteral("bare")},
        {"<r a = \"spaced\" />", "a", QStringLiteral("spaced")},
        {"<r a=\"it's\" b='say \"hi\"'/>", "a", QStringLiteral("it's")},
        {"<r a=\"it's\" b='say \"hi\"'/>", "b", QStringLiteral("say \"hi\"")},
        {"<r\ta=\"1\"\r\nb=\"2\"/>", "b", QStringLiteral("2")},
        {"<r ab=\"1\" b=\"2\"/>", "b", QStringLiteral("2")},
        {"<r ab=\"1\" bb=\"2\"/>", "b", QString()},
        {"<r data-b=\"1\"/>", "b", QString()},
        {"<r x=\"b=1\"/>", "b", QString()},
        {"<r B=\"1\"/>", "b", QString()},
        {"<r a=\"&lt;&#x41;&eacute;\"/>", "a", QStringLiteral("<A\u00e9")},
        {"<r checked a=\"1\"/>", "a", QStringLiteral("1")},
        {"<r a=\"\"/>", "a", QString()},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.name);
        XmlDocument doc;
        doc.SetText(QString::fromUtf8(c.tag) +
                    (QByteArray(c.tag).endsWith("/>") ? QString() : QStringLiteral("</r>")));
        ASSERT_TRUE(doc.FindElement(QStringLiteral("r")));
        EXPECT_EQ(doc.GetAttribute(QString::fromLatin1(c.name)), c.value);
    }
}

TEST(XmlAttributes, NamesInWrittenOrder)
{
    XmlDocument doc;
    // The valueless "d" is still listed, and order follows the text, not the alphabet.
    ASSERT_TRUE(doc.SetText(QStringLiteral("<r b=\"1\" a='2' c=3 d/>")));
    ASSERT_TRUE(doc.FindElement(QStringLiteral("r")));
    EXPECT_EQ(doc.AttributeNames(), (QStringList{QStringLiteral("b"), QStringLiteral("a"),
                                                 QStringLiteral("c"), QStringLiteral("d")}));
}

} // namespace
} // namespace kx
