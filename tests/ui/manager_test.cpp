// Skin lookup, product name and the design-unit scale.
#include "gui/widgets/manager.h"
#include "platform/program_folders.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

class SkinLookup : public ::testing::Test
{
protected:
    // The program folder points at a temporary one with a "dark" skin holding a picture and a
    // drawing, plus a file outside the skin that must never be found; TearDown restores the
    // previous folder.
    void SetUp() override
    {
        m_saved = ProgramFolder();
        m_folder.WriteFile(QStringLiteral("skins/dark/btn_close.png"), "png");
        m_folder.WriteFile(QStringLiteral("skins/dark/icon/tab_perf.svg"), "<svg/>");
        m_folder.WriteFile(QStringLiteral("secret.png"), "png");
        SetProgramFolder(m_folder.Path());
        Manager::SetTheme(QStringLiteral("dark"));
    }
    void TearDown() override { SetProgramFolder(m_saved); }

    test::TempFolder m_folder;
    QString m_saved;
};

TEST_F(SkinLookup, FindsTheNamedImageOrItsDrawingAndNothingOutsideTheSkin)
{
    struct Case
    {
        const char* name;
        const char* expected; // relative to the skin folder; empty: not found
    };
    // A ".png" name with no such picture finds the ".svg" of the same name, and backslashes count
    // as slashes; empty names, names that climb out of the folder and absolute paths find nothing.
    const Case cases[] = {
        {"btn_close.png", "btn_close.png"},
        {"icon/tab_perf.png", "icon/tab_perf.svg"},  // our drawing stands in for the picture
        {"icon\\tab_perf.png", "icon/tab_perf.svg"}, // names written with backslashes
        {"btn_max.png", ""},
        {"", ""},
        {"../../secret.png", ""},
        {"/etc/passwd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString found = Manager::SkinFile(QString::fromLatin1(c.name));
        if (*c.expected == '\0')
            EXPECT_TRUE(found.isEmpty()) << found.toStdString();
        else
            EXPECT_EQ(found,
                      m_folder.FilePath(QStringLiteral("skins/dark/") + QString::fromLatin1(c.expected)));
    }
}

TEST(ProductName, DefaultsUntilTheConfigurationNamesOne)
{
    Manager::SetDeviceName({});
    // An empty name falls back to the default product name.
    EXPECT_EQ(Manager::GetDeviceName(), QStringLiteral("Kelvaronix"));
    Manager::SetDeviceName(QStringLiteral("Other"));
    EXPECT_EQ(Manager::GetDeviceName(), QStringLiteral("Other"));
    // The name is emptied again so that later tests see the default.
    Manager::SetDeviceName({});
}

TEST(UiScale, DesignLengthsScaleAndNeverVanish)
{
    // At scale 0.5, 1600 becomes 800, but 1 stays 1 rather than rounding down to 0, and 0 stays 0.
    Manager::SetUiScale(0.5);
    EXPECT_EQ(Manager::Scaled(1600), 800);
    EXPECT_EQ(Manager::Scaled(1), 1);
    EXPECT_EQ(Manager::Scaled(0), 0);
    Manager::SetUiScale(0.0); // refused: back to 1
    EXPECT_EQ(Manager::Scaled(970), 970);
}

} // namespace
} // namespace kx
