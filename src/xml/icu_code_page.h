// Multi-byte code pages (GBK, GB18030, Shift_JIS, Big5, ...) converted by the converters Qt
// takes from ICU. Each function takes the name ICU knows the code page by.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kx {

// False when this Qt build has no converter of that name (Qt built without ICU).
bool HasCodePageConverter(const char* name);

// Decodes with a converter HasCodePageConverter accepts. Every byte sequence the code page
// does not define becomes U+FFFD; a lead byte cut off by the end of the bytes is dropped.
QString DecodeCodePage(QByteArrayView bytes, const char* name);
// Encodes; characters the code page lacks become "?" and are counted in lostCount.
QByteArray EncodeCodePage(QStringView text, const char* name, qsizetype& lostCount);

} // namespace kx
