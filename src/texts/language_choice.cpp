// The choice of the user interface language at start-up.
#include "texts/language_choice.h"

#include "platform/user_settings.h"
#include "texts/language_texts.h"

#include <QLocale>
#include <QString>

namespace kx {

namespace {

// Windows language ids of the languages a user's session is likely to run in. The language
// files use these ids, and settings files move between systems.
struct LanguageIdEntry
{
    QLocale::Language language;
    QLocale::Script script;       // AnyScript: any
    QLocale::Territory territory; // AnyTerritory: any
    int id;
};

// The first matching row wins: a territory's own row comes before its language's script row.
constexpr LanguageIdEntry kLanguageIds[] = {
    {QLocale::Chinese, QLocale::AnyScript, QLocale::HongKong, 3076},
    {QLocale::Chinese, QLocale::AnyScript, QLocale::Taiwan, 1028},
    {QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::AnyTerritory, 1028},
    {QLocale::Chinese, QLocale::AnyScript, QLocale::AnyTerritory, kLanguageChinese},
    {QLocale::Japanese, QLocale::AnyScript, QLocale::AnyTerritory, kLanguageJapanese},
    {QLocale::English, QLocale::AnyScript, QLocale::UnitedKingdom, 2057},
    {QLocale::English, QLocale::AnyScript, QLocale::AnyTerritory, kLanguageEnglish},
    {QLocale::Korean, QLocale::AnyScript, QLocale::AnyTerritory, 1042},
    {QLocale::German, QLocale::AnyScript, QLocale::AnyTerritory, 1031},
    {QLocale::French, QLocale::AnyScript, QLocale::AnyTerritory, 1036},
    {QLocale::Spanish, QLocale::AnyScript, QLocale::AnyTerritory, 3082},
    {QLocale::Italian, QLocale::AnyScript, QLocale::AnyTerritory, 1040},
    {QLocale::Portuguese, QLocale::AnyScript, QLocale::Brazil, 1046},
    {QLocale::Portuguese, QLocale::AnyScript, QLocale::AnyTerritory, 2070},
    {QLocale::Russian, QLocale::AnyScript, QLocale::AnyTerritory, 1049},
};

} // namespace

int LanguageIdOfLocale(const QLocale& locale)
{
    for (const LanguageIdEntry& entry : kLanguageIds) {
        if (entry.language != locale.language())
            continue;
        if (entry.script != QLocale::AnyScript && entry.script != locale.script())
            continue;
        if (entry.territory != QLocale::AnyTerritory && entry.territory != locale.territory())
            continue;
        return entry.id;
    }
    return 0;
}

int SystemUiLanguageId()
{
    const QStringList uiLanguages = QLocale::system().uiLanguages();
    const QLocale locale = uiLanguages.isEmpty() ? QLocale::system() : QLocale(uiLanguages.first());
    return LanguageIdOfLocale(locale);
}

int ChooseStartupLanguage(UserSettings& settings, const QList<int>& available, int systemLanguage)
{
    int current = settings.ReadLanguageSetting();
    if (current == 0) {
        current = systemLanguage;
        settings.WriteLanguageSetting(available.contains(current) ? current : kLanguageEnglish);
    }
    if (!available.contains(current)) {
        current = kLanguageEnglish;
        settings.WriteLanguageSetting(current);
    }
    return current;
}

} // namespace kx
