// Reading files in every encoding we meet, and saving in the encoding a document declares.
#include "support/temp_folder.h"
#include "xml/xml_document.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kx {
namespace {

QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes;
    for (QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

const QString kSample =
    QStringLiteral("<profile name=\"Caf\u00e9 \u20ac \U0001F600\">\r\n<item key=\"1\"/>\r\n</profile>");

struct EncodedFile
{
    const char* label;
    QByteArray bytes;
    const char* encoding;
};

TEST(XmlEncoding, FourEncodingsLoadToTheSameText)
{
    const EncodedFile cases[] = {
        {"utf8_with_mark", QByteArray("\xEF\xBB\xBF") + kSample.toUtf8(), "UTF-8"},
        {"utf8_without_mark", kSample.toUtf8(), "UTF-8"},
        {"utf16le_with_mark", QByteArray("\xFF\xFE") + Utf16(kSample, false), "UTF-16LE"},
        {"utf16be_with_mark", QByteArray("\xFE\xFF") + Utf16(kSample, true), "UTF-16BE"},
    };
    test::TempFolder folder;
    for (const EncodedFile& c : cases) {
        SCOPED_TRACE(c.label);
        XmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(folder.WriteFile(QString::fromLatin1(c.label), c.bytes)));
        EXPECT_EQ(doc.Text(), kSample);
        EXPECT_EQ(doc.Encoding(), QString::fromLatin1(c.encoding));
        ASSERT_TRUE(doc.Parse());
        ASSERT_TRUE(doc.FindElement(QStringLiteral("profile")));
        EXPECT_EQ(doc.GetAttribute(QStringLiteral("name")), QStringLiteral("Caf\u00e9 \u20ac \U0001F600"));
    }
}

TEST(XmlEncoding, BigEndianFileIsRecordedAsSwapped)
{
    XmlDocument doc;
    doc.LoadBytes(QByteArray("\xFE\xFF") + Utf16(QStringLiteral("<r/>"), true));
    EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("endian_swap")));
}

struct DecodeCase
{
    const char* label;
    QByteArray bytes;
    QString text;
    const char* encoding;
};

TEST(XmlEncoding, DetectsTheEncodingOfFilesWithoutMark)
{
    const DecodeCase cases[] = {
        // Windows tools write undeclared files in the ANSI code page; "<" first does not make
        // such bytes UTF-8.
        {"ansi_starting_with_tag", QByteArray("<r n=\"Caf\xE9 \x80\"/>"),
         QStringLiteral("<r n=\"Caf\u00e9 \u20ac\"/>"), "ANSI"},
        {"ansi_starting_with_text", QByteArray("x\x93q\x94<r/>"), QStringLiteral("x\u201cq\u201d<r/>"),
         "ANSI"},
        {"ansi_undefined_bytes_kept", QByteArray("<r n=\"\x81\x8D\x8F\x90\x9D\"/>"),
         QStringLiteral("<r n=\"\u0081\u008d\u008f\u0090\u009d\"/>"), "ANSI"},
        {"valid_utf8_undeclared", QByteArray("<r n=\"Caf\xC3\xA9\"/>"),
         QStringLiteral("<r n=\"Caf\u00e9\"/>"), "UTF-8"},
        {"utf8_cut_sequence_is_ansi", QByteArray("<r n=\"\xC3\"/>"), QStringLiteral("<r n=\"\u00c3\"/>"),
         "ANSI"},
        {"overlong_utf8_is_ansi", QByteArray("<r n=\"\xC0\xAF\"/>"),
         QStringLiteral("<r n=\"\u00c0\u00af\"/>"), "ANSI"},
        {"declared_windows_1252",
         QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r n=\"\x80\"/>"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r n=\"\u20ac\"/>"),
         "windows-1252"},
        {"declared_latin1", QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><r n=\"\xE9\x80\"/>"),
         QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?><r n=\"\u00e9\u0080\"/>"), "ISO-8859-1"},
        {"declared_utf8", QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><r n=\"\xE2\x82\xAC\"/>"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><r n=\"\u20ac\"/>"), "utf-8"},
        {"html_meta_charset",
         QByteArray("<html><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"><b "
                    "n=\"\x80\"/></html>"),
         QStringLiteral("<html><meta http-equiv=\"Content-Type\" content=\"text/html; "
                        "charset=windows-1252\"><b n=\"\u20ac\"/></html>"),
         "windows-1252"},
        {"meta_charset_needs_content_type",
         QByteArray(
             "<html><meta name=\"x\" content=\"text/html; charset=windows-1252\"><b n=\"\xC3\xA9\"/></html>"),
         QStringLiteral(
             "<html><meta name=\"x\" content=\"text/html; charset=windows-1252\"><b n=\"\u00e9\"/></html>"),
         "UTF-8"},
        {"unknown_declared_name_falls_back",
         QByteArray("<?xml version=\"1.0\" encoding=\"x-unknown\"?><r n=\"\xE9\"/>"),
         QStringLiteral("<?xml version=\"1.0\" encoding=\"x-unknown\"?><r n=\"\u00e9\"/>"), "ANSI"},
        {"utf16le_without_mark", Utf16(QStringLiteral("<r n=\"\u20ac\"/>"), false),
         QStringLiteral("<r n=\"\u20ac\"/>"), "UTF-16LE"},
        {"utf16be_without_mark", Utf16(QStringLiteral("<r n=\"\u20ac\"/>"), true),
         QStringLiteral("<r n=\"\u20ac\"/>"), "UTF-16BE"},
        {"utf16_odd_last_byte_dropped", QByteArray("\xFF\xFE<\0r\0/\0>\0\n", 11), QStringLiteral("<r/>"),
         "UTF-16LE"},
        {"empty_file", QByteArray(), QString(), "UTF-8"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        XmlDocument doc;
        EXPECT_TRUE(doc.LoadBytes(c.bytes));
        EXPECT_EQ(doc.Text(), c.text);
        EXPECT_EQ(doc.Encoding(), QString::fromLatin1(c.encoding));
    }
}

TEST(XmlEncoding, MissingOrUnreadableFileLeavesTheDocumentEmpty)
{
    test::TempFolder folder;
    const QString paths[] = {folder.FilePath(QStringLiteral("missing.xml")), folder.Path()};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        XmlDocument doc;
        doc.SetText(QStringLiteral("<old/>"));
        EXPECT_FALSE(doc.LoadFile(path));
        EXPECT_TRUE(doc.Text().isEmpty());
        EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("file_error")));
        EXPECT_FALSE(doc.FindElement(QStringLiteral("old")));
    }
}

TEST(XmlEncoding, LoadFileReadsButDoesNotParse)
{
    test::TempFolder folder;
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(folder.WriteFile(QStringLiteral("a.xml"), "<r a=\"1\"/>")));
    EXPECT_FALSE(doc.FindElement(QStringLiteral("r")));
    ASSERT_TRUE(doc.Parse());
    EXPECT_TRUE(doc.FindElement(QStringLiteral("r")));
    EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("read")));
}

struct SaveCase
{
    const char* label;
    QString text;
    QByteArray bytes; // the file exactly
    bool lossy;
};

TEST(XmlEncoding, SavesInTheDeclaredEncodingWithoutMark)
{
    const QString snowman = QStringLiteral("\u2603");
    const SaveCase cases[] = {
        {"no_declaration_is_utf8", QStringLiteral("<r a=\"\u00e9\"/>"), QByteArray("<r a=\"\xC3\xA9\"/>"),
         false},
        {"utf8", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r a=\"\U0001F600\"/>"),
         QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r a=\"\xF0\x9F\x98\x80\"/>"), false},
        {"utf8_lone_surrogate_lost", QStringLiteral("<r a=\"") + QChar(0xD800) + QStringLiteral("\"/>"),
         QByteArray("<r a=\"?\"/>"), true},
        {"utf16", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>"),
         Utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>"), false), false},
        {"utf16be", QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><r/>"),
         Utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?><r/>"), true), false},
        {"windows_1252",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"\u20ac\u00e9\"/>"),
         QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"\x80\xE9\"/>"), false},
        {"windows_1252_lost",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"") + snowman +
             QStringLiteral("\"/>"),
         QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"?\"/>"), true},
        {"latin1", QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\u00e9\"/>"),
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\"/>"), false},
        {"latin1_lost",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\u20ac\U0001F600\"/>"),
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"??\"/>"), true},
    };
    test::TempFolder folder;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.label);
        XmlDocument doc;
        doc.SetText(c.text);
        const QString path = folder.FilePath(QString::fromLatin1(c.label));
        ASSERT_TRUE(doc.SaveFile(path));
        EXPECT_EQ(test::TempFolder::ReadFile(path), c.bytes);
        EXPECT_EQ(doc.ResultLog().contains(QStringLiteral("conversion_loss")), c.lossy);
        EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("write")));
        if (!c.lossy) {
            XmlDocument again;
            ASSERT_TRUE(again.LoadFile(path));
            EXPECT_EQ(again.Text(), c.text);
        }
    }
}

TEST(XmlEncoding, UnwritablePathFailsAndKeepsTheText)
{
    test::TempFolder folder;
    const QString paths[] = {folder.FilePath(QStringLiteral("no/such/folder/out.xml")), folder.Path()};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        XmlDocument doc;
        doc.SetText(QStringLiteral("<r a=\"1\"/>"));
        EXPECT_FALSE(doc.SaveFile(path));
        EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("file_error")));
        EXPECT_EQ(doc.Text(), QStringLiteral("<r a=\"1\"/>"));
    }
}

TEST(XmlEncoding, FailedSaveLeavesTheOldFileWhole)
{
    test::TempFolder folder;
    const QString path = folder.WriteFile(QStringLiteral("keep.xml"), "<old/>");
    QFile::setPermissions(folder.Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    XmlDocument doc;
    doc.SetText(QStringLiteral("<new/>"));
    const bool saved = doc.SaveFile(path);
    QFile::setPermissions(folder.Path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (saved)
        GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_EQ(test::TempFolder::ReadFile(path), QByteArray("<old/>"));
}

} // namespace
} // namespace kx
