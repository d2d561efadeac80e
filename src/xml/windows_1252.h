// Windows-1252, the code page of files written by Windows programs in Western languages.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kx {

// Decodes every byte; the five bytes the code page leaves undefined become the control
// characters of the same value, as Windows itself does, so no byte is ever lost.
QString DecodeWindows1252(QByteArrayView bytes);
// Encodes; characters the code page lacks become "?" and are counted in lostCount.
QByteArray EncodeWindows1252(QStringView text, qsizetype& lostCount);

} // namespace kx
