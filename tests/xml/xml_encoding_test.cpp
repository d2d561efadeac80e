// Reading files in every encoding we meet, and saving in the encoding a document declares.
#include "support/temp_folder.h"
#include "xml/xml_document.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kx {
namespace {

// Writes each UTF-16 code unit of the text as two bytes in the chosen order, with no byte order
// mark. A character beyond U+FFFF is already two code units in a QString, so it comes out as four
// bytes. For example, "<" (0x003C) becomes 3C 00 in little-endian order and 00 3C in big-endian
// order.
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

// The name mixes a character that takes two bytes in UTF-8, one that takes three, and one beyond
// U+FFFF that becomes a surrogate pair in UTF-16, and the lines end in CRLF. Each encoding's
// multi-byte paths and the line ends must therefore come through loading unchanged.
const QString kSample =
    QStringLiteral("<profile name=\"Caf\u00e9 \u20ac \U0001F600\">\r\n<item key=\"1\"/>\r\n</profile>");

// The label names the case in the trace and is also the name of the file written for it. The
// encoding is the exact name Encoding() must report.
struct EncodedFile
{
    const char* label;
    QByteArray bytes;
    const char* encoding;
};

TEST(XmlEncoding, FourEncodingsLoadToTheSameText)
{
    // Files with a mark must load to kSample itself, so the byte order mark is taken off and never
    // shows up as a leading U+FEFF in Text().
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
        // LoadFile only reads and decodes the file; Parse has to run before FindElement can find
        // anything.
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
    // The result is not checked here; only the log entry for reading a big-endian file is.
    doc.LoadBytes(QByteArray("\xFE\xFF") + Utf16(QStringLiteral("<r/>"), true));
    EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("endian_swap")));
}

// The bytes are handed to LoadBytes as they stand; text and encoding are what Text() and
// Encoding() must then report.
struct DecodeCase
{
    const char* label;
    QByteArray bytes;
    QString text;
    const char* encoding;
};

TEST(XmlEncoding, DetectsTheEncodingOfFilesWithoutMark)
{
    // Without a mark, a declared encoding wins: an XML declaration, or an HTML meta charset, but
    // only inside an http-equiv Content-Type meta. Otherwise bytes that are all valid UTF-8 read
    // as UTF-8, and anything else reads as ANSI, including cut or overlong sequences. An unknown
    // declared name falls back to that same detection, and here a lone \xE9 makes it ANSI. UTF-16
    // without a mark is recognised too, a trailing odd byte is dropped, and empty input reads as
    // empty UTF-8.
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
        // LoadBytes reports success for every case here, the empty input included.
        EXPECT_TRUE(doc.LoadBytes(c.bytes));
        EXPECT_EQ(doc.Text(), c.text);
        EXPECT_EQ(doc.Encoding(), QString::fromLatin1(c.encoding));
    }
}

// The declaration is plain ASCII, so its bytes are the same in every code page tested. That lets
// the expected text be built with fromLatin1 and compared against the decoded file.
QByteArray Declaration(const char* encoding)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\r\n";
}

// The byte fields hold raw bytes in the declared code page; attribute and text are what those
// bytes must decode to.
struct CodePageCase
{
    const char* label;
    const char* declared;
    QByteArray attributeBytes;
    QByteArray textBytes;
    QString attribute;
    QString text;
};

// Hand-edited profiles from Chinese and Japanese systems: read in the code page they declare,
// and saved in it again byte for byte.
TEST(XmlEncoding, DeclaredCodePagesReadAndSaveBackUnchanged)
{
    // Several cases declare the same code page under another spelling, such as cp936, sjis,
    // Windows-31J or x-big5, and each spelling must be understood.
    const CodePageCase cases[] = {
        {"gb2312", "GB2312", "\xBC\xFC\xC5\xCC\xC5\xE4\xD6\xC3", "\xC4\xAC\xC8\xCF\xB7\xBD\xB0\xB8",
         QStringLiteral("键盘配置"), QStringLiteral("默认方案")},
        // Windows writes GBK under this name: characters GB2312 lacks must survive.
        {"gb2312_holding_gbk_characters", "gb2312", "\xE6\x49\xB1\x50", "\xF3\x77\xF2\x9E\xE9\x46",
         QStringLiteral("鍵盤"), QStringLiteral("體驗镕")},
        {"gbk", "GBK", "\xE6\x49\xB1\x50\xC5\xE4\xD6\xC3", "\xB7\xB1\xF3\x77\xE9\x46",
         QStringLiteral("鍵盤配置"), QStringLiteral("繁體镕")},
        {"gbk_as_cp936", "cp936", "\xBC\xFC\xC5\xCC", "\xC4\xAC\xC8\xCF", QStringLiteral("键盘"),
         QStringLiteral("默认")},
        // Four-byte sequences, for a character beyond U+FFFF too.
        {"gb18030", "GB18030", "\xBC\xFC\xC5\xCC\xA2\xE3", "\x95\x32\x82\x36\x81\x39\xEE\x39",
         QStringLiteral("键盘€"), QStringLiteral("\U00020000㐀")},
        // Second bytes that are "\" in ASCII, and one-byte katakana.
        {"shift_jis", "Shift_JIS", "\x95\x5C\x8E\xA6\x83\x5C\x83\x74\x83\x67", "\xB7\xB0\x90\xDD\x92\xE8",
         QStringLiteral("表示ソフト"), QStringLiteral("ｷｰ設定")},
        {"shift_jis_as_sjis", "sjis", "\x93\xFA\x96\x7B\x8C\xEA", "\x83\x4C\x81\x5B\x83\x7B\x81\x5B\x83\x68",
         QStringLiteral("日本語"), QStringLiteral("キーボード")},
        // The Microsoft extensions (circled digits).
        {"shift_jis_as_windows_31j", "Windows-31J", "\x87\x40\x87\x41", "\xB1", QStringLiteral("①②"),
         QStringLiteral("ｱ")},
        {"big5", "Big5", "\xB3\x5C\xA5\x5C\xBB\x5C", "\xC1\xE4\xBD\x4C\xB3\x5D\xA9\x77",
         QStringLiteral("許功蓋"), QStringLiteral("鍵盤設定")},
        {"big5_as_x_big5", "x-big5", "\xA4\xA4\xA4\xE5", "\xC1\x63\xC5\xE9", QStringLiteral("中文"),
         QStringLiteral("繁體")},
        {"big5_hkscs", "big5-hkscs", "\x95\xDA\x9D\xF2", "\xAD\xBB\xB4\xE4", QStringLiteral("啱\U000282E2"),
         QStringLiteral("香港")},
    };
    test::TempFolder folder;
    for (const CodePageCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray declaration = Declaration(c.declared);
        const QByteArray bytes =
            declaration + "<profile name=\"" + c.attributeBytes + "\">" + c.textBytes + "</profile>";
        const QString path = folder.WriteFile(QString::fromLatin1(c.label), bytes);
        XmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(path));
        EXPECT_EQ(doc.Text(), QString::fromLatin1(declaration) + QStringLiteral("<profile name=\"") +
                                  c.attribute + QStringLiteral("\">") + c.text +
                                  QStringLiteral("</profile>"));
        // Encoding() reports the name as declared, in its own spelling and case, not a canonical
        // name.
        EXPECT_EQ(doc.Encoding(), QString::fromLatin1(c.declared));
        ASSERT_TRUE(doc.Parse());
        ASSERT_TRUE(doc.FindElement(QStringLiteral("profile")));
        EXPECT_EQ(doc.GetAttribute(QStringLiteral("name")), c.attribute);

        // Saving encodes back into the declared code page. Byte-for-byte equality with the file
        // that was read, together with no conversion_loss entry, shows the round trip loses
        // nothing.
        ASSERT_TRUE(doc.SaveFile(path));
        EXPECT_EQ(test::TempFolder::ReadFile(path), bytes);
        EXPECT_FALSE(doc.ResultLog().contains(QStringLiteral("conversion_loss")));
    }
}

// Only the bytes after the declaration differ between cases; the declaration is prepended in the
// loop.
struct BrokenCodePageCase
{
    const char* label;
    const char* declared;
    QByteArray body;  // after the declaration
    QString text;     // what it reads as
    QByteArray saved; // what is written back
};

// Bytes the declared code page does not define become U+FFFD, and never take the markup
// after them along; saving writes "?" for them (GB18030 can write U+FFFD itself). A lead
// byte cut off by the end of the file is dropped.
TEST(XmlEncoding, BytesInvalidInTheDeclaredCodePageBecomeReplacementCharacters)
{
    const BrokenCodePageCase cases[] = {
        {"shift_jis_lead_byte_before_quote", "Shift_JIS", "<r a=\"x\x83\">\x93\xFA</r>",
         QStringLiteral("<r a=\"x\uFFFD\">日</r>"), "<r a=\"x?\">\x93\xFA</r>"},
        {"shift_jis_undefined_bytes", "Shift_JIS", "<r>\x80\xA0</r>", QStringLiteral("<r>\uFFFD\uFFFD</r>"),
         "<r>?\?</r>"},
        {"gbk_lead_byte_before_tag", "GBK", "<r>\x81</r>", QStringLiteral("<r>\uFFFD</r>"), "<r>?</r>"},
        {"gb18030_cut_four_byte_sequence", "GB18030", "<r a=\"\x81\x30\"/>",
         QStringLiteral("<r a=\"\uFFFD0\"/>"), "<r a=\"\x84\x31\xA4\x37\x30\"/>"},
        {"big5_lead_byte_at_the_end", "Big5", "<r>\xA4\xA4</r>\xA4", QStringLiteral("<r>中</r>"),
         "<r>\xA4\xA4</r>"},
        {"big5_hkscs_undefined_byte", "Big5-HKSCS", "<r>\x80</r>", QStringLiteral("<r>\uFFFD</r>"),
         "<r>?</r>"},
    };
    test::TempFolder folder;
    for (const BrokenCodePageCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray declaration = Declaration(c.declared);
        XmlDocument doc;
        // Invalid bytes do not make loading fail, and the text with U+FFFD in it still parses.
        EXPECT_TRUE(doc.LoadBytes(declaration + c.body));
        EXPECT_EQ(doc.Text(), QString::fromLatin1(declaration) + c.text);
        EXPECT_TRUE(doc.Parse());
        // FilePath only names a file in the folder; SaveFile creates it.
        const QString path = folder.FilePath(QString::fromLatin1(c.label));
        ASSERT_TRUE(doc.SaveFile(path));
        EXPECT_EQ(test::TempFolder::ReadFile(path), declaration + c.saved);
    }
}

// The second path is the folder itself, which exists but cannot be read as a file.
TEST(XmlEncoding, MissingOrUnreadableFileLeavesTheDocumentEmpty)
{
    test::TempFolder folder;
    const QString paths[] = {folder.FilePath(QStringLiteral("missing.xml")), folder.Path()};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        XmlDocument doc;
        // Text set beforehand shows that a failed load clears the document instead of keeping what
        // it held.
        doc.SetText(QStringLiteral("<old/>"));
        EXPECT_FALSE(doc.LoadFile(path));
        EXPECT_TRUE(doc.Text().isEmpty());
        EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("file_error")));
        // Nothing stays findable afterwards: neither the old text nor a parse of it.
        EXPECT_FALSE(doc.FindElement(QStringLiteral("old")));
    }
}

TEST(XmlEncoding, LoadFileReadsButDoesNotParse)
{
    test::TempFolder folder;
    XmlDocument doc;
    // The document is queried before any Parse, so the element must not be found yet even though
    // the text is loaded.
    ASSERT_TRUE(doc.LoadFile(folder.WriteFile(QStringLiteral("a.xml"), "<r a=\"1\"/>")));
    EXPECT_FALSE(doc.FindElement(QStringLiteral("r")));
    ASSERT_TRUE(doc.Parse());
    EXPECT_TRUE(doc.FindElement(QStringLiteral("r")));
    EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("read")));
}

// Only the bytes vary; each is written as UTF-8-compatible content so Text() can be checked with
// fromUtf8.
struct SizeCase
{
    const char* label;
    QByteArray bytes;
};

// A file is read at the size it has: nothing lost at either end, however small or large.
TEST(XmlEncoding, LoadFileReadsTheWholeFileWhateverItsSize)
{
    // Each item adds 15 bytes. Starting from 6 bytes, the loop stops after 20480 items at 307206
    // bytes, and the closing tag brings the file to 307213 bytes.
    QByteArray large = "<list>";
    while (large.size() < 300 * 1024)
        large += "<item key=\"1\"/>";
    large += "</list>";
    const SizeCase cases[] = {
        {"empty", QByteArray()},
        {"one_byte", QByteArray("x")},
        {"small", QByteArray("<r a=\"1\"/>")},
        {"larger_than_a_read_chunk", large},
    };
    test::TempFolder folder;
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.label);
        XmlDocument doc;
        // A non-empty starting text proves that even an empty file replaces it.
        doc.SetText(QStringLiteral("<old/>"));
        // A single "x" is not XML, yet LoadFile still succeeds, because it does not parse.
        ASSERT_TRUE(doc.LoadFile(folder.WriteFile(QString::fromLatin1(c.label), c.bytes)));
        EXPECT_EQ(doc.Text(), QString::fromUtf8(c.bytes));
        // The log records the byte count actually read; for the empty case that is "0 bytes".
        EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("%1 bytes").arg(c.bytes.size())));
    }
}

// Files under /proc report a size of 0 and still hold text: they are read to their end.
TEST(XmlEncoding, LoadFileReadsPastASizeOfZero)
{
    const QString path = QStringLiteral("/proc/version");
    QFile probe(path);
    // The test runs only where /proc/version opens and reports a size of 0; anywhere else the
    // condition it checks does not exist.
    if (!probe.open(QIODevice::ReadOnly) || probe.size() != 0)
        GTEST_SKIP() << "no /proc/version reporting a size of 0";
    // The expected text comes from reading the same file separately with readAll, which reads
    // until the end whatever size is reported.
    const QByteArray expected = probe.readAll();
    ASSERT_FALSE(expected.isEmpty());
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(path));
    EXPECT_EQ(doc.Text(), QString::fromUtf8(expected));
}

// A file one byte over the limit is refused before anything is read. The file is sparse, so
// making it costs no disk space.
TEST(XmlEncoding, FileOverTheSizeLimitIsRefused)
{
    // 128 MiB is 134217728 bytes, so the file below ends up 134217729 bytes long.
    constexpr qint64 kLimit = 128 * 1024 * 1024;
    test::TempFolder folder;
    const QString path = folder.FilePath(QStringLiteral("huge.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write("<r/>") == 4);
    // Growing the file with resize fills the new length with zero bytes after the four written
    // ones.
    ASSERT_TRUE(file.resize(kLimit + 1));
    file.close();
    XmlDocument doc;
    doc.SetText(QStringLiteral("<old/>"));
    // The refusal empties the document as any failed load does, and logs "too large".
    EXPECT_FALSE(doc.LoadFile(path));
    EXPECT_TRUE(doc.Text().isEmpty());
    EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("too large")));
}

// lossy sets both whether a conversion_loss entry is expected and whether the saved file is
// reloaded and compared.
struct SaveCase
{
    const char* label;
    QString text;
    QByteArray bytes; // the file exactly
    bool lossy;
};

TEST(XmlEncoding, SavesInTheDeclaredEncodingWithoutMark)
{
    // This character exists in neither windows-1252 nor ISO-8859-1, so saving it in either must
    // lose it.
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
        // One "?" for each character, not the code page's own double-byte substitute.
        {"shift_jis_lost",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r a=\"\u00e9日\U0001F600\"/>"),
         QByteArray("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r a=\"?\x93\xFA?\"/>"), true},
        {"big5_lost", QStringLiteral("<?xml version=\"1.0\" encoding=\"Big5\"?><r a=\"\u00e9中\"/>"),
         QByteArray("<?xml version=\"1.0\" encoding=\"Big5\"?><r a=\"?\xA4\xA4\"/>"), true},
        {"gb18030_lone_surrogate_lost",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"GB18030\"?><r a=\"") + QChar(0xD800) +
             QStringLiteral("\U0001F600\"/>"),
         QByteArray("<?xml version=\"1.0\" encoding=\"GB18030\"?><r a=\"?\x94\x39\xFC\x36\"/>"), true},
    };
    test::TempFolder folder;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.label);
        XmlDocument doc;
        doc.SetText(c.text);
        const QString path = folder.FilePath(QString::fromLatin1(c.label));
        // A lossy save still succeeds; the loss is only logged.
        ASSERT_TRUE(doc.SaveFile(path));
        EXPECT_EQ(test::TempFolder::ReadFile(path), c.bytes);
        EXPECT_EQ(doc.ResultLog().contains(QStringLiteral("conversion_loss")), c.lossy);
        EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("write")));
        // Only lossless files can be checked by reloading, since a lossy one reads back with "?"
        // where characters were.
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
    // The first path has missing parent folders; the second is an existing folder, which cannot be
    // opened as a file.
    const QString paths[] = {folder.FilePath(QStringLiteral("no/such/folder/out.xml")), folder.Path()};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        XmlDocument doc;
        doc.SetText(QStringLiteral("<r a=\"1\"/>"));
        EXPECT_FALSE(doc.SaveFile(path));
        EXPECT_TRUE(doc.ResultLog().contains(QStringLiteral("file_error")));
        // Unlike a failed load, a failed save leaves the document's text as it was.
        EXPECT_EQ(doc.Text(), QStringLiteral("<r a=\"1\"/>"));
    }
}

TEST(XmlEncoding, FailedSaveLeavesTheOldFileWhole)
{
    test::TempFolder folder;
    const QString path = folder.WriteFile(QStringLiteral("keep.xml"), "<old/>");
    // With the folder made read-and-enter only and the file read-only, the save can neither
    // replace the file nor write into it.
    QFile::setPermissions(folder.Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    XmlDocument doc;
    doc.SetText(QStringLiteral("<new/>"));
    const bool saved = doc.SaveFile(path);
    // Permissions are restored before anything can skip or fail, so the temporary folder can still
    // be removed afterwards.
    QFile::setPermissions(folder.Path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (saved)
        GTEST_SKIP() << "running with rights that ignore file permissions";
    // The failed save must not have truncated or partly overwritten the existing file.
    EXPECT_EQ(test::TempFolder::ReadFile(path), QByteArray("<old/>"));
}

} // namespace
} // namespace kx
