// The texts of the user interface: per-language INI files "language/<id>.lan" beside the
// program, looked up by section and numeric id.
#pragma once

#include <QString>

namespace kx {

inline constexpr int kLanguageChinese = 2052;
inline constexpr int kLanguageEnglish = 1033;
inline constexpr int kLanguageJapanese = 1041;

// The language the texts come from; set at start-up and by the language selector.
int CurrentLanguage();
void SetCurrentLanguage(int languageId);

// The value of key id in the section of the current language's file; empty when the file,
// the section or the key is missing. At most 259 characters.
QString GetText(const char* section, int id);
// A text of the "KB.DIALOG" section, where every dialog, page, menu and message text lives.
QString GetText(int id);

// "<program folder>/language/<id>.lan"
QString LanguageFilePath(int languageId);

// Forgets the files read so far (after the program folder changes, or in tests).
void ClearLanguageCache();

} // namespace kx
