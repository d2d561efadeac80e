// For as long as it lives: the program folder is the source tree's data and the texts are the
// shipped English ones. The folder before it comes back after, with the English texts loaded
// anew from there.
#pragma once

#include "platform/program_folders.h"
#include "texts/language_texts.h"

#include <QString>

namespace kx::test {

class ShippedEnglishTexts
{
public:
    ShippedEnglishTexts() : m_savedFolder(ProgramFolder())
    {
        SetProgramFolder(QStringLiteral(KX_SOURCE_DATA_DIR));
        ClearLanguageCache();
        SetCurrentLanguage(kLanguageEnglish);
    }
    ~ShippedEnglishTexts()
    {
        SetProgramFolder(m_savedFolder);
        ClearLanguageCache();
        SetCurrentLanguage(kLanguageEnglish);
    }
    ShippedEnglishTexts(const ShippedEnglishTexts&) = delete;
    ShippedEnglishTexts& operator=(const ShippedEnglishTexts&) = delete;

private:
    QString m_savedFolder;
};

} // namespace kx::test
