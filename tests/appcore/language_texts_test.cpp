// Texts come from the current language's file beside the program.
#include "platform/program_folders.h"
#include "support/temp_folder.h"
#include "texts/language_texts.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

class LanguageTextsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The English file has a UTF-8 byte order mark and CRLF endings, and the Japanese file has
        // neither, so both forms are read. Key 500 holds 300 characters for the length test.
        m_folder.WriteFile(QStringLiteral("language/1033.lan"),
                           "\xEF\xBB\xBF[CAPTION]\r\n1=Kelvaronix\r\n[KB.DIALOG]\r\n11=Exit\r\n500=" +
                               QByteArray(300, 'x') + "\r\n");
        m_folder.WriteFile(QStringLiteral("language/1041.lan"), "[KB.DIALOG]\n11=終了\n");
        // The program folder now points into the temporary folder. Clearing the cache keeps texts
        // loaded by an earlier test from being served.
        SetProgramFolder(m_folder.Path());
        ClearLanguageCache();
    }
    void TearDown() override
    {
        // The current language and the cache are shared by every test, so they are reset here to
        // keep them from leaking into later tests.
        SetCurrentLanguage(kLanguageEnglish);
        ClearLanguageCache();
    }

    test::TempFolder m_folder;
};

TEST_F(LanguageTextsTest, FollowsTheCurrentLanguage)
{
    SetCurrentLanguage(kLanguageEnglish);
    EXPECT_EQ(GetText(11), QStringLiteral("Exit"));
    EXPECT_EQ(GetText("CAPTION", 1), QStringLiteral("Kelvaronix"));
    SetCurrentLanguage(kLanguageJapanese);
    EXPECT_EQ(GetText(11), QStringLiteral("終了"));
}

TEST_F(LanguageTextsTest, MissingTextsAreEmptyNotTheId)
{
    SetCurrentLanguage(kLanguageEnglish);
    EXPECT_EQ(GetText(12345), QString());
    EXPECT_EQ(GetText("CAPTION", 11), QString());
    SetCurrentLanguage(kLanguageChinese); // no file for it
    // With no file for the current language, GetText returns empty rather than falling back to
    // English.
    EXPECT_EQ(GetText(11), QString());
}

TEST_F(LanguageTextsTest, LongTextsAreCutTo259Characters)
{
    SetCurrentLanguage(kLanguageEnglish);
    // The stored text is 300 characters long, and only the first 259 come back.
    EXPECT_EQ(GetText(500), QString(259, u'x'));
}

} // namespace
} // namespace kx
