// Names of encodings: the ones files declare, and the ones we report.
#include "xml/icu_code_page.h"
#include "xml/xml_text_codec.h"

namespace kx {
namespace {

// This maps one spelling of an encoding name to the encoding it selects.
struct EncodingAlias
{
    // Names are stored lower case because the lookup lower-cases and trims the declared name
    // before comparing.
    const char16_t* name; // lower case
    XmlEncoding encoding;
};

// The scan goes in table order and the first exact match wins. The plain "utf-16", "ucs-2" and
// "unicode" names all resolve to little-endian.
constexpr EncodingAlias kEncodingAliases[] = {
    {u"utf-8", XmlEncoding::Utf8},
    {u"utf8", XmlEncoding::Utf8},
    {u"utf-16", XmlEncoding::Utf16Le},
    {u"utf16", XmlEncoding::Utf16Le},
    {u"utf-16le", XmlEncoding::Utf16Le},
    {u"ucs-2", XmlEncoding::Utf16Le},
    {u"unicode", XmlEncoding::Utf16Le},
    {u"utf-16be", XmlEncoding::Utf16Be},
    {u"windows-1252", XmlEncoding::Windows1252},
    {u"cp1252", XmlEncoding::Windows1252},
    {u"x-cp1252", XmlEncoding::Windows1252},
    {u"ansi", XmlEncoding::Windows1252},
    {u"iso-8859-1", XmlEncoding::Latin1},
    {u"iso8859-1", XmlEncoding::Latin1},
    {u"iso_8859-1", XmlEncoding::Latin1},
    {u"latin1", XmlEncoding::Latin1},
    {u"latin-1", XmlEncoding::Latin1},
    {u"l1", XmlEncoding::Latin1},
    {u"us-ascii", XmlEncoding::Ascii},
    {u"ascii", XmlEncoding::Ascii},
    {u"gbk", XmlEncoding::Gbk},
    {u"x-gbk", XmlEncoding::Gbk},
    {u"cp936", XmlEncoding::Gbk},
    {u"ms936", XmlEncoding::Gbk},
    {u"windows-936", XmlEncoding::Gbk},
    {u"gb2312", XmlEncoding::Gbk},
    {u"csgb2312", XmlEncoding::Gbk},
    {u"euc-cn", XmlEncoding::Gbk},
    {u"x-euc-cn", XmlEncoding::Gbk},
    {u"gb18030", XmlEncoding::Gb18030},
    {u"shift_jis", XmlEncoding::ShiftJis},
    {u"shift-jis", XmlEncoding::ShiftJis},
    {u"sjis", XmlEncoding::ShiftJis},
    {u"x-sjis", XmlEncoding::ShiftJis},
    {u"ms_kanji", XmlEncoding::ShiftJis},
    {u"csshiftjis", XmlEncoding::ShiftJis},
    {u"windows-31j", XmlEncoding::ShiftJis},
    {u"cp932", XmlEncoding::ShiftJis},
    {u"ms932", XmlEncoding::ShiftJis},
    {u"big5", XmlEncoding::Big5},
    {u"big-5", XmlEncoding::Big5},
    {u"x-big5", XmlEncoding::Big5},
    {u"csbig5", XmlEncoding::Big5},
    {u"cn-big5", XmlEncoding::Big5},
    {u"cp950", XmlEncoding::Big5},
    {u"ms950", XmlEncoding::Big5},
    {u"windows-950", XmlEncoding::Big5},
    {u"big5-hkscs", XmlEncoding::Big5Hkscs},
    {u"big5hkscs", XmlEncoding::Big5Hkscs},
};

} // namespace

// Under these names ICU converts the Windows forms of the code pages (936, 950, 932), which
// is what the files we meet are written in.
const char* CodePageConverterName(XmlEncoding encoding)
{
    // Only encodings converted through ICU have a converter name. Every other one returns nullptr,
    // which callers use to tell that no ICU converter is needed.
    switch (encoding) {
    case XmlEncoding::Gbk:
        return "GBK";
    case XmlEncoding::Gb18030:
        return "GB18030";
    case XmlEncoding::ShiftJis:
        return "Shift_JIS";
    case XmlEncoding::Big5:
        return "Big5";
    case XmlEncoding::Big5Hkscs:
        return "Big5-HKSCS";
    default:
        return nullptr;
    }
}

XmlEncoding EncodingFromName(QStringView name)
{
    // Case and surrounding white space are ignored, so " UTF-8 " and "utf-8" match the same entry.
    const QString key = name.trimmed().toString().toLower();
    for (const EncodingAlias& alias : kEncodingAliases) {
        if (key != QStringView(alias.name))
            continue;
        const char* converter = CodePageConverterName(alias.encoding);
        // A code page whose ICU converter is not available counts as unknown, the same as an
        // unlisted name. This keeps an encoding from being reported that cannot actually be
        // converted.
        if (converter != nullptr && !HasCodePageConverter(converter))
            return XmlEncoding::Unknown;
        return alias.encoding;
    }
    return XmlEncoding::Unknown;
}

QString EncodingName(XmlEncoding encoding)
{
    // Windows-1252 is reported as "ANSI". The ICU code pages are reported under their converter
    // names, so "cp936" comes back as "GBK".
    switch (encoding) {
    case XmlEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case XmlEncoding::Utf16Le:
        return QStringLiteral("UTF-16LE");
    case XmlEncoding::Utf16Be:
        return QStringLiteral("UTF-16BE");
    case XmlEncoding::Windows1252:
        return QStringLiteral("ANSI");
    case XmlEncoding::Latin1:
        return QStringLiteral("ISO-8859-1");
    case XmlEncoding::Ascii:
        return QStringLiteral("US-ASCII");
    case XmlEncoding::Gbk:
    case XmlEncoding::Gb18030:
    case XmlEncoding::ShiftJis:
    case XmlEncoding::Big5:
    case XmlEncoding::Big5Hkscs:
        // Every case grouped here has a converter name in CodePageConverterName, so the pointer is
        // not null.
        return QString::fromLatin1(CodePageConverterName(encoding));
    case XmlEncoding::Unknown:
        break;
    }
    // Unknown gives an empty name.
    return {};
}

} // namespace kx
