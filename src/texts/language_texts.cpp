// Lookup of user-interface texts in the current language's file.
#include "texts/language_texts.h"

#include "platform/program_folders.h"
#include "texts/ini_file.h"

#include <QHash>
#include <QMutex>
#include <atomic>

namespace kx {

namespace {

constexpr qsizetype kMaxTextLength = 259;
constexpr char kDialogSection[] = "KB.DIALOG";

std::atomic<int> g_currentLanguage{kLanguageEnglish};

// Files are read once and kept: texts are looked up on every relabelling, from the UI thread
// and the device worker alike.
QMutex g_cacheMutex;
QHash<QString, IniFile> g_cache;

QString Truncated(QString text)
{
    if (text.size() <= kMaxTextLength)
        return text;
    qsizetype length = kMaxTextLength;
    if (text.at(length - 1).isHighSurrogate())
        --length; // never leave half a character behind
    text.truncate(length);
    return text;
}

} // namespace

int CurrentLanguage()
{
    return g_currentLanguage.load();
}

void SetCurrentLanguage(int languageId)
{
    g_currentLanguage.store(languageId);
}

QString LanguageFilePath(int languageId)
{
    return ProgramFolder() + QStringLiteral("/language/") + QString::number(languageId) +
           QStringLiteral(".lan");
}

QString GetText(const char* section, int id)
{
    const QString path = LanguageFilePath(CurrentLanguage());
    QMutexLocker lock(&g_cacheMutex);
    auto it = g_cache.find(path);
    if (it == g_cache.end()) {
        IniFile file;
        IniFile::Load(path, file); // a missing file stays cached as empty
        it = g_cache.insert(path, file);
    }
    return Truncated(it->Value(QString::fromLatin1(section), QString::number(id)));
}

QString GetText(int id)
{
    return GetText(kDialogSection, id);
}

void ClearLanguageCache()
{
    QMutexLocker lock(&g_cacheMutex);
    g_cache.clear();
}

} // namespace kx
