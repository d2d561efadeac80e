// Profile names: how a stored name is shown, and the names of default and new profiles.
#pragma once

#include <QString>
#include <vector>

namespace kx {

// The last number a new profile's name is searched up to; it is taken even when in use.
inline constexpr int kLastNewProfileNumber = 1000;

// A stored name beginning with "Profile" or "配置方案" (the names the program makes in English
// and Chinese) is shown with the current language's word instead; any other name as stored.
QString ProfileDisplayName(const QString& storedName, const QString& profileWord);

// "<word> <n>".
QString NumberedProfileName(const QString& profileWord, int number);

// The first "<word> <n>", n = 1, 2, ..., that no shown name equals exactly; n stops at 1000.
QString NewProfileName(const QString& profileWord, const std::vector<QString>& shownNames);

} // namespace kx
