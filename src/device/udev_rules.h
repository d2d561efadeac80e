// The udev rule that lets the user at the seat open the keyboards and their bootloaders without
// root: one line per configuration interface and bootloader, tagged "uaccess".
#pragma once

#include <QString>

namespace kx {

// The rules file's text, from the model table and the bootloaders' ids.
QString UdevRulesText();

// Where the rule is installed.
inline constexpr char kUdevRulesPath[] = "/etc/udev/rules.d/70-kelvaronix.rules";

} // namespace kx
