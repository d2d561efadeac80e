// Version texts of the update server: how two versions compare and which version files count.
#pragma once

#include <QString>

namespace kx {

// Compares dotted versions: 2 when the part counts differ (every "." counts, empty parts too),
// else the first unequal part (its leading decimal digits, 0 when none) decides: -1 when
// current is larger, 1 when latest is larger; 0 when all parts are equal. A result of 1 or more
// means an update is there.
int CompareVersions(const QString& current, const QString& latest);

// A version file's body is taken when it has 1 .. maxLength characters.
inline constexpr int kSoftwareVersionMaxLength = 10;
inline constexpr int kFirmwareVersionMaxLength = 9;
bool AcceptableVersionText(const QString& text, int maxLength);

// The keyboard's firmware number as the firmware check compares it: its hexadecimal digits
// (0x105 -> "105"), read back as decimal parts by CompareVersions.
QString FirmwareNumberText(int releaseNumber);

} // namespace kx
