// The shipped language files: every text id the program uses, in every language, readable.
#include "language_file_reader.h"
#include "texts/text_ids.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kx {
namespace {

using testing::LanguageFile;
using testing::NumberedMarkers;
using testing::Placeholders;
using testing::ReadLanguageFile;
using testing::ValueProblems;

const QString kDialog = QString::fromLatin1(text_id::kSectionDialog);
const QString kCaption = QString::fromLatin1(text_id::kSectionCaption);
constexpr int kLanguages[] = {1033, 2052, 1041};

LanguageFile LoadShipped(int language)
{
    QFile file(QStringLiteral(KX_SOURCE_DATA_DIR "/language/%1.lan").arg(language));
    if (!file.open(QIODevice::ReadOnly)) {
        LanguageFile missing;
        missing.problems << QStringLiteral("cannot open ") + file.fileName();
        return missing;
    }
    return ReadLanguageFile(file.readAll());
}

std::string Show(const QStringList& list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

class ShippedLanguageFile : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { m_file = LoadShipped(GetParam()); }
    LanguageFile m_file;
};

TEST_P(ShippedLanguageFile, IsUtf8WithByteOrderMarkAndWellFormedLines)
{
    EXPECT_TRUE(m_file.hasByteOrderMark);
    EXPECT_TRUE(m_file.validUtf8);
    EXPECT_TRUE(m_file.problems.isEmpty()) << Show(m_file.problems);
    EXPECT_EQ(m_file.sections.keys(), (QStringList{kCaption, kDialog}));
}

TEST_P(ShippedLanguageFile, HoldsEveryTextIdInItsSection)
{
    const QMap<int, QString> dialog = m_file.sections.value(kDialog);
    for (int id : text_id::kAll)
        EXPECT_FALSE(dialog.value(id).isEmpty())
            << "no text " << id << " in [" << text_id::kSectionDialog << "]";
    const QMap<int, QString> caption = m_file.sections.value(kCaption);
    for (int id : text_id::kAllCaptions)
        EXPECT_FALSE(caption.value(id).isEmpty())
            << "no text " << id << " in [" << text_id::kSectionCaption << "]";
}

// An id that no constant names is a typo or a leftover: the program would never show it.
TEST_P(ShippedLanguageFile, HoldsNoIdTheProgramDoesNotKnow)
{
    const auto known = [](const auto& ids, int id) {
        for (int k : ids)
            if (k == id)
                return true;
        return false;
    };
    for (int id : m_file.sections.value(kDialog).keys())
        EXPECT_TRUE(known(text_id::kAll, id))
            << "unknown id " << id << " in [" << text_id::kSectionDialog << "]";
    for (int id : m_file.sections.value(kCaption).keys())
        EXPECT_TRUE(known(text_id::kAllCaptions, id))
            << "unknown id " << id << " in [" << text_id::kSectionCaption << "]";
}

TEST_P(ShippedLanguageFile, EveryValueIsOneSafeLineTheProgramReadsWhole)
{
    for (auto section = m_file.sections.cbegin(); section != m_file.sections.cend(); ++section)
        for (auto text = section->cbegin(); text != section->cend(); ++text) {
            const QStringList problems = ValueProblems(text.value());
            EXPECT_TRUE(problems.isEmpty())
                << "[" << section.key().toStdString() << "] " << text.key() << ": " << Show(problems);
        }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguageFile, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param);
                         });

// Callers fill these texts with arguments; every language must take the same arguments (printf
// directives also in the same order), or a translation would show the wrong value or none.
TEST(ShippedLanguageFiles, PlaceholdersAreTheSameInEveryLanguage)
{
    const LanguageFile english = LoadShipped(1033);
    for (int language : {2052, 1041}) {
        const LanguageFile other = LoadShipped(language);
        for (const QString& section : {kDialog, kCaption}) {
            const QMap<int, QString> reference = english.sections.value(section);
            for (auto text = reference.cbegin(); text != reference.cend(); ++text) {
                const QString translated = other.sections.value(section).value(text.key());
                EXPECT_EQ(Placeholders(translated), Placeholders(text.value()))
                    << language << " [" << section.toStdString() << "] " << text.key();
                EXPECT_EQ(NumberedMarkers(translated), NumberedMarkers(text.value()))
                    << language << " [" << section.toStdString() << "] " << text.key();
            }
        }
    }
}

// Texts the program compares against stored names or shows as the product: the re-labelling of
// default profile and macro names only works when these prefixes are exactly these words.
TEST(ShippedLanguageFiles, NamesTheProgramMatchesAreExact)
{
    struct Case
    {
        int language;
        const char* section;
        int id;
        const char* expected;
    };
    const Case cases[] = {
        {1033, text_id::kSectionDialog, text_id::kProfileNamePrefix, "Profile"},
        {2052, text_id::kSectionDialog, text_id::kProfileNamePrefix, "配置方案"},
        {1033, text_id::kSectionDialog, text_id::kNewMacroPrefix, "New Macro"},
        {2052, text_id::kSectionDialog, text_id::kNewMacroPrefix, "新建宏"},
        {1033, text_id::kSectionCaption, text_id::kCaptionMainWindow, "Kelvaronix"},
        {2052, text_id::kSectionCaption, text_id::kCaptionMainWindow, "Kelvaronix"},
        {1041, text_id::kSectionCaption, text_id::kCaptionMainWindow, "Kelvaronix"},
    };
    for (const Case& c : cases) {
        const LanguageFile file = LoadShipped(c.language);
        EXPECT_EQ(file.sections.value(QString::fromLatin1(c.section)).value(c.id).toStdString(),
                  std::string(c.expected))
            << c.language << " [" << c.section << "] " << c.id;
    }
}

// The access help is followed by hand in a terminal: a translation that bends the rule file's
// name, its target folder or the command leaves the keyboard closed to the user.
TEST(ShippedLanguageFiles, AccessHelpKeepsFileFolderAndCommandVerbatim)
{
    const char* const verbatim[] = {
        "70-kelvaronix.rules",
        "udev",
        "/etc/udev/rules.d/",
        "sudo udevadm control --reload-rules && sudo udevadm trigger",
    };
    for (int language : kLanguages) {
        const QString help = LoadShipped(language).sections.value(kDialog).value(text_id::kHidAccessHelp);
        for (const char* part : verbatim)
            EXPECT_TRUE(help.contains(QString::fromLatin1(part))) << language << " lacks \"" << part << "\"";
    }
}

} // namespace
} // namespace kx
