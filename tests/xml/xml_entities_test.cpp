// Escaping attribute values on writing, and references of every kind on reading.
#include "xml/html_entities.h"
#include "xml/xml_document.h"
#include "xml/xml_entities.h"

#include <QSet>
#include <gtest/gtest.h>

namespace kx {
namespace {

// Each case pairs raw attribute text, as it would sit between quotes, with the string
// UnescapeAttributeValue must return for it.
struct UnescapeCase
{
    const char* written;
    QString read;
};

TEST(XmlEntities, ReferencesReadAsTheirCharacters)
{
    // Decimal and hex forms, code points above U+FFFF and leading zeros all decode. Zero,
    // surrogate code points, values past U+10FFFF and overflowing digit runs stay as written.
    // "&&lt;" shows that a failed '&' does not swallow the reference that follows it.
    const UnescapeCase cases[] = {
        {"&lt;&gt;&amp;&apos;&quot;", QStringLiteral("<>&'\"")},
        {"a&#65;b&#x42;c&#X43;", QStringLiteral("aAbBcC")},
        {"&#x1F600;", QStringLiteral("\U0001F600")},
        {"&#128512;", QStringLiteral("\U0001F600")},
        {"&#x10FFFF;", QStringLiteral("\U0010FFFF")},
        {"&#0000065;", QStringLiteral("A")},
        {"&eacute;&copy;&euro;&thetasym;&hearts;", QStringLiteral("\u00e9\u00a9\u20ac\u03d1\u2665")},
        // Names are tried as written, then with A-Z folded to lower case.
        {"&Eacute;&eacute;&EACUTE;", QStringLiteral("\u00c9\u00e9\u00e9")},
        {"&AMP;&Lt;&QUOT;&APOS;", QStringLiteral("&<\"'")},
        {"&Dagger;&dagger;&DAGGER;", QStringLiteral("\u2021\u2020\u2020")},
        // Unknown and malformed references stay as written.
        {"&unknown;", QStringLiteral("&unknown;")},
        {"&amp", QStringLiteral("&amp")},
        {"& amp;", QStringLiteral("& amp;")},
        {"&;", QStringLiteral("&;")},
        {"&#;&#x;&#xZ;", QStringLiteral("&#;&#x;&#xZ;")},
        {"&#0;", QStringLiteral("&#0;")},
        {"&#xD800;&#55296;", QStringLiteral("&#xD800;&#55296;")},
        {"&#x110000;&#99999999999999999999;", QStringLiteral("&#x110000;&#99999999999999999999;")},
        {"&#65", QStringLiteral("&#65")},
        {"&&lt;", QStringLiteral("&<")},
        {"&#x41;&", QStringLiteral("A&")},
        {"&\u00e9;", QStringLiteral("&\u00e9;")},
    };
    for (const UnescapeCase& c : cases) {
        // One EXPECT serves every case, so the raw input is attached to any failure to tell the
        // cases apart.
        SCOPED_TRACE(c.written);
        EXPECT_EQ(UnescapeAttributeValue(QString::fromUtf8(c.written)), c.read);
    }
}

TEST(XmlEntities, EntityNamesLongerThanNineCharactersNeverMatch)
{
    // "thetasym" is the longest real name (8); a name of 10 is not even looked up.
    EXPECT_EQ(LookupHtmlEntity(u"thetasym"), u'\u03d1');
    EXPECT_EQ(LookupHtmlEntity(u"THETASYM"), u'\u03d1');
    // "eacuteeee" has nine characters, so it is looked up and fails only as unknown. The
    // ten-character name below is refused before any lookup.
    EXPECT_EQ(LookupHtmlEntity(u"eacuteeee"), 0);
    EXPECT_EQ(LookupHtmlEntity(u"eacuteeeee"), 0);
    EXPECT_EQ(UnescapeAttributeValue(u"&abcdefghi;&abcdefghij;"), QStringLiteral("&abcdefghi;&abcdefghij;"));
    // A real name followed by extra letters is not matched as a prefix: the whole run up to ';'
    // must name an entity, so the text is kept.
    EXPECT_EQ(UnescapeAttributeValue(u"&nbspxxxxxx;x"), QStringLiteral("&nbspxxxxxx;x"));
}

TEST(XmlEntities, EveryHtml4EntityResolves)
{
    const auto entities = HtmlEntities();
    // The table must hold 252 entries with no repeated name and no repeated character. This is
    // checked through the sets below.
    ASSERT_EQ(entities.size(), 252u);
    QSet<QString> names;
    QSet<char16_t> characters;
    for (const HtmlEntity& entity : entities) {
        const QString name = QString::fromLatin1(entity.name);
        SCOPED_TRACE(entity.name);
        names.insert(name);
        characters.insert(entity.character);
        // Every real name must fit the length cut-off, or the unescaper would skip it before
        // lookup.
        EXPECT_LE(name.size(), kMaxEntityNameLength);
        // Each entry goes through the full unescape path, not just LookupHtmlEntity, so the
        // scanning is covered for every name.
        EXPECT_EQ(UnescapeAttributeValue(QLatin1Char('&') + name + QLatin1Char(';')),
                  QString(QChar(entity.character)));
    }
    EXPECT_EQ(names.size(), 252);
    EXPECT_EQ(characters.size(), 252);
}

TEST(XmlEntities, EscapesTheFiveMarkupCharacters)
{
    EXPECT_EQ(EscapeAttributeValue(u"a<b&c>d'e\"f"), QStringLiteral("a&lt;b&amp;c&gt;d&apos;e&quot;f"));
    // Existing reference text is escaped again, so "&lt;" written this way reads back as the
    // literal four characters.
    EXPECT_EQ(EscapeAttributeValue(u"&lt;"), QStringLiteral("&amp;lt;"));
}

TEST(XmlEntities, ValuesSurviveWritingAndReading)
{
    const QString values[] = {
        QStringLiteral("<tag> & \"quoted\""),
        QStringLiteral("it's &amp; not &lt;"),
        QStringLiteral("&#x1F600; stays text"),
        QStringLiteral("\U0001F600 \u00e9 \u20ac"),
        QStringLiteral(""),
        QStringLiteral("  spaces  and\ttab"),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        XmlDocument doc;
        // SetAttribute needs a current element, so the root is parsed and found first.
        ASSERT_TRUE(doc.SetText(QStringLiteral("<r/>")));
        ASSERT_TRUE(doc.FindElement(QStringLiteral("r")));
        ASSERT_TRUE(doc.SetAttribute(QStringLiteral("v"), value));
        EXPECT_EQ(doc.GetAttribute(QStringLiteral("v")), value);
        XmlDocument reread;
        // Reparsing the written text checks that the escaping done by SetAttribute reads back
        // exactly, including the empty value.
        ASSERT_TRUE(reread.SetText(doc.Text()));
        ASSERT_TRUE(reread.FindElement(QStringLiteral("r")));
        EXPECT_EQ(reread.GetAttribute(QStringLiteral("v")), value);
    }
}

TEST(XmlEntities, HexReferenceAboveFfffReadsAsOneSurrogatePair)
{
    XmlDocument doc;
    ASSERT_TRUE(doc.SetText(QStringLiteral("<r emoji=\"&#x1F3AE;\"/>")));
    ASSERT_TRUE(doc.FindElement(QStringLiteral("r")));
    const QString value = doc.GetAttribute(QStringLiteral("emoji"));
    // A code point above U+FFFF becomes two UTF-16 units in a QString.
    ASSERT_EQ(value.size(), 2);
    EXPECT_TRUE(value[0].isHighSurrogate());
    EXPECT_TRUE(value[1].isLowSurrogate());
    EXPECT_EQ(QChar::surrogateToUcs4(value[0], value[1]), 0x1F3AEu);
}

} // namespace
} // namespace kx
