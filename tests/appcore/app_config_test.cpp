// "config.xml": languages and product name at start, version and addresses for the window.
#include "support/temp_folder.h"
#include "texts/app_config.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// Reads the config.xml in the source data folder, so the product name, default language and
// language list expected here must change together with that file.
TEST(AppConfig, ReadsTheShippedFile)
{
    const QString path = QStringLiteral(KX_SOURCE_DATA_DIR "/config.xml");
    StartupConfig startup;
    ASSERT_TRUE(ReadStartupConfig(path, startup));
    EXPECT_EQ(startup.productName, QStringLiteral("Kelvaronix"));
    EXPECT_EQ(startup.defaultLanguage, 1033);
    // The comparison is order-sensitive, so the languages must come back in exactly this order.
    EXPECT_EQ(startup.languages, (QList<int>{2052, 1033, 1041}));

    WindowConfig window;
    ASSERT_TRUE(ReadWindowConfig(path, window));
    // Only the version's presence and the https scheme of the three addresses are checked, so
    // their exact values may change.
    EXPECT_FALSE(window.version.isEmpty());
    EXPECT_TRUE(window.storeUrl.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(window.upgradeUrl.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(window.websiteUrl.startsWith(QStringLiteral("https://")));
}

TEST(AppConfig, AddressesAreFoundInAnyOrder)
{
    test::TempFolder folder;
    // Here upgrade comes before store and there is no website element. Each address is still
    // found, and the missing one is left as an empty QString.
    const QString path = folder.WriteFile(
        QStringLiteral("config.xml"),
        "<config><software name='K' version='2.0'><upgrade url='u'/><store url='s'/></software></config>");
    WindowConfig window;
    ASSERT_TRUE(ReadWindowConfig(path, window));
    EXPECT_EQ(window.version, QStringLiteral("2.0"));
    EXPECT_EQ(window.storeUrl, QStringLiteral("s"));
    EXPECT_EQ(window.upgradeUrl, QStringLiteral("u"));
    EXPECT_EQ(window.websiteUrl, QString());
}

TEST(AppConfig, MissingOrBrokenFilesAreRefused)
{
    test::TempFolder folder;
    // broken.xml never closes its software element, and two.xml has two root elements. With a path
    // that does not exist, they cover unreadable and malformed input.
    const QString broken =
        folder.WriteFile(QStringLiteral("broken.xml"), "<config><software name='K'></config>");
    const QString twoRoots = folder.WriteFile(QStringLiteral("two.xml"), "<config/><config/>");
    for (const QString& path : {folder.FilePath(QStringLiteral("missing.xml")), broken, twoRoots}) {
        StartupConfig startup;
        EXPECT_FALSE(ReadStartupConfig(path, startup)) << path.toStdString();
        // On refusal productName stays empty, so a caller never sees a half-read name.
        EXPECT_TRUE(startup.productName.isEmpty());
    }
}

} // namespace
} // namespace kx
