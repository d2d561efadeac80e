// Byte encodings of XML files: byte-order marks, encoding names (xml_encoding_names.cpp), UTF-8
// test, decoding, encoding.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kx {

enum class XmlEncoding
{
    Unknown,
    Utf8,
    Utf16Le,
    Utf16Be,
    Windows1252,
    Latin1,
    Ascii,
    // Chinese and Japanese multi-byte code pages, converted by the library (see icu_code_page.h).
    Gbk, // also for GB2312, whose files are commonly written in its superset GBK (browsers read
         // them as GBK too)
    Gb18030,
    ShiftJis,
    Big5,
    Big5Hkscs,
};

struct ByteOrderMark
{
    XmlEncoding encoding = XmlEncoding::Unknown;
    int length = 0; // bytes to skip; 0 when there is no mark
};

// EF BB BF, FF FE or FE FF at the start of the file.
ByteOrderMark DetectByteOrderMark(QByteArrayView bytes);
// UTF-16 without a mark, recognised by the zero byte beside a leading "<" (our own UTF-16
// files are saved without a mark and must load again).
XmlEncoding DetectUnmarkedUtf16(QByteArrayView bytes);
// Maps a declared encoding name ("UTF-8", "windows-1252", "ISO-8859-1", "Shift_JIS", "gb2312",
// ...); case-insensitive. Unknown as well for a code page this Qt build cannot convert.
XmlEncoding EncodingFromName(QStringView name);
// The name used in the result log and for files read without a declaration.
QString EncodingName(XmlEncoding encoding);
// The library converter (icu_code_page.h) of a code page encoding; nullptr for the encodings
// this program converts itself.
const char* CodePageConverterName(XmlEncoding encoding);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut sequence.
bool IsValidUtf8(QByteArrayView bytes);

QString DecodeBytes(QByteArrayView bytes, XmlEncoding encoding);
// Characters the encoding cannot represent become "?" and are counted in lostCount.
QByteArray EncodeText(QStringView text, XmlEncoding encoding, qsizetype& lostCount);

} // namespace kx
