// Finding the encoding a document names for itself: its XML declaration or an HTML meta charset.
#pragma once

#include <QString>
#include <QStringView>

namespace kx {

// The "encoding" of the XML declaration at the start of text (white space before it allowed);
// empty when there is no declaration or it names no encoding.
QString XmlDeclarationEncoding(QStringView text);

// The charset of an HTML "meta" element whose "http-equiv" is "Content-Type"
// (<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">); empty when none.
QString HtmlMetaCharset(QStringView text);

} // namespace kx
