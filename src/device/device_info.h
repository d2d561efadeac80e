// The firmware version shown to the user: the build text the keyboard reports and the
// release number of its USB descriptor, turned into "V1.05(2024-12-28)".
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace kx {

// The text shown when no version can be read.
inline constexpr char kUnknownFirmwareVersion[] = "0.0";

// The build text carried by a version reply (report id removed); empty when the reply holds no
// text or its length field is out of range.
QString DecodeVersionReply(const std::uint8_t* reply, std::size_t length);

// Builds the displayed version from the build text and the release number; "0.0" for an
// empty text.
QString FormatFirmwareVersion(const QString& versionText, int releaseNumber);

// Bytes from the keyboard are in the Windows-1252 code page; stops at the first zero byte.
QString DecodeCodePage1252(const std::uint8_t* bytes, std::size_t length);

} // namespace kx
