// The pure start-up rules: DPI awareness, window scale, the autorun switch and default names.
#include "app/app_startup.h"
#include "app/dpi_rule.h"
#include "app/name_prefix.h"
#include "gui/widgets/m_window.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(DpiRule, MonitorScaleFromDpi)
{
    // DPI to percent: 96 or less gives 100, then 120, 144, 168 and 192 give 125, 150, 175 and 200.
    // 110, which lies between two steps, gives 100, and so do 240 and 0, which are outside the
    // steps.
    const std::pair<int, int> cases[] = {{72, 100},  {96, 100},  {110, 100}, {120, 125}, {144, 150},
                                         {168, 175}, {192, 200}, {240, 100}, {0, 100}};
    for (const auto& [dpi, scale] : cases)
        EXPECT_EQ(ScaleFromDpi(dpi), scale) << dpi;
}

TEST(DpiRule, AwareOnlyOnSmallScreensOrFullHdAboveTheFourthStep)
{
    struct Case
    {
        int width, height, dpi;
        bool aware;
    };
    // Aware only when both width and height are below 1920 x 1080 (1919 x 1079 counts), or on
    // exactly 1920 x 1080 at 150 % or more. 1920 x 1200, 2560 x 1440, 1600 x 1080 and 1920 x 900
    // stay unaware at any listed DPI.
    const Case cases[] = {
        {1920, 1080, 96, false},  {1920, 1080, 120, false}, {1920, 1080, 144, true}, {1920, 1080, 168, true},
        {1920, 1080, 192, true},  {1366, 768, 96, true},    {1366, 768, 144, true},  {1920, 1200, 192, false},
        {2560, 1440, 144, false}, {1600, 1080, 96, false},  {1920, 900, 96, false},  {1919, 1079, 96, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShouldBeDpiAware(c.width, c.height, ScaleFromDpi(c.dpi)), c.aware)
            << c.width << "x" << c.height << " at " << c.dpi;
    }
}

TEST(DpiRule, WindowShrinksToFitAndCancelsThePixelRatioWhenAware)
{
    struct Case
    {
        QSize available;
        double ratio;
        bool aware;
        double scale;
    };
    // The scale is capped at 1 and shrinks to the tighter of width and height: 728/970 in the
    // height case, and the width case's 0.8 equals 1280/1600. When aware, the fit uses physical
    // pixels (available times ratio) and is then divided by the ratio. 1280 x 680 at 1.5 is 1920 x
    // 1020 physical, which fits, so the scale is 1/1.5. When unaware, the ratio does not enter.
    const Case cases[] = {
        {QSize(1920, 1040), 1.0, false, 1.0},       // fits as designed
        {QSize(2560, 1400), 1.0, false, 1.0},       // never grows
        {QSize(1366, 728), 1.0, true, 728.0 / 970}, // the height limits
        {QSize(1280, 1000), 1.0, true, 0.8},        // the width limits
        {QSize(1280, 680), 1.5, true, 1.0 / 1.5},   // 1920 x 1020 physical at 150 %: drawn 1:1
        {QSize(2560, 1400), 2.0, true, 0.5},        // drawn at physical pixels
        {QSize(2560, 1400), 2.0, false, 1.0},       // scaled by the system instead
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(WindowScale(c.available, c.ratio, c.aware), c.scale);
}

TEST(AutorunSwitch, FoundAnywhereInTheCommandLineWithItsCase)
{
    // The switch is a case-sensitive search for "autorun" in any argument, so "/autorun" and
    // "xautorunx" count but "-AUTORUN" does not. An empty list is false.
    const std::pair<QStringList, bool> cases[] = {
        {{QStringLiteral("-autorun")}, true},
        {{QStringLiteral("--simulate"), QStringLiteral("vx28"), QStringLiteral("/autorun")}, true},
        {{QStringLiteral("xautorunx")}, true},
        {{QStringLiteral("-AUTORUN")}, false},
        {{}, false},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(HasAutorunSwitch(arguments), expected) << arguments.join(u' ').toStdString();
}

TEST(AutorunSwitch, StartsHiddenOnlyWhenStartedByTheEntryWithStartMinimised)
{
    struct Case
    {
        bool autorun, entryExists;
        int minimise;
        bool tray;
        int show;
    };
    // Only autorun together with an existing entry and a minimise value of exactly 1 leaves kShow.
    // With a tray that gives kShowHide; without one it gives kShowMinimized. A value of 0 or 2, a
    // missing entry, or no autorun all give kShow.
    const Case cases[] = {
        {true, true, 1, true, kShowHide},
        {true, false, 1, true, kShow},
        {true, true, 0, true, kShow},
        {false, true, 1, true, kShow},
        {true, true, 2, true, kShow},
        // No tray to come back from: minimised, never hidden.
        {true, true, 1, false, kShowMinimized},
        {true, true, 0, false, kShow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupShowCommand(c.autorun, c.entryExists, c.minimise, c.tray), c.show);
}

TEST(DefaultNames, PrefixFollowsTheLanguageAndTheRestIsKept)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* expected;
    };
    // A known default prefix in any language is swapped for the given one and the rest, such as "
    // 2", is kept. A name with no known prefix, including an empty one, comes back unchanged.
    const Case profiles[] = {
        {u"Profile 2", u"プロファイル 2"},
        {u"配置方案 3", u"プロファイル 3"},
        {u"My profile", u"My profile"},
        {u"profile 4", u"profile 4"}, // the built-in prefix has a capital
        {u"", u""},
    };
    for (const Case& c : profiles) {
        EXPECT_EQ(ReplaceDefaultPrefix(QString::fromUtf16(c.name), DefaultProfilePrefixes(),
                                       QString::fromUtf16(u"プロファイル")),
                  QString::fromUtf16(c.expected));
    }
    // Macro names convert both ways, from the English prefix to the given one and back, with the
    // number kept.
    EXPECT_EQ(ReplaceDefaultPrefix(QStringLiteral("New Macro 7"), DefaultMacroPrefixes(),
                                   QString::fromUtf16(u"新建宏")),
              QString::fromUtf16(u"新建宏 7"));
    EXPECT_EQ(ReplaceDefaultPrefix(QString::fromUtf16(u"新建宏 1"), DefaultMacroPrefixes(),
                                   QStringLiteral("New Macro")),
              QStringLiteral("New Macro 1"));
}

} // namespace
} // namespace kx
