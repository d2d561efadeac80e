// The choice of the user interface language when the program starts.
#pragma once

#include <QList>

class QLocale;

namespace kx {

class UserSettings;

// The Windows language id of the user's UI language (from the locale): 2052 for Simplified
// Chinese, 1041 for Japanese, 1033 for US English, the matching id for other languages.
int SystemUiLanguageId();
// The Windows language id of a locale; 0 for a language the program has no id for.
int LanguageIdOfLocale(const QLocale& locale);

// Picks the language: the stored one when it is available; on first start the system's when
// available, else English; a stored id that is not available becomes English. Stores the
// result when it changed.
int ChooseStartupLanguage(UserSettings& settings, const QList<int>& available, int systemLanguage);

} // namespace kx
