// Legends fit their keycaps: whole where they can be, on two lines where they must, never wider.
#include "gui/keyboard/keycap_painter.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace kx {
namespace {

struct LegendCase
{
    const char* label;
    QSizeF box;
    QStringList lines; // empty: the label may only be checked for width
};

TEST(FitLegend, EveryLineFitsAndNothingIsLostWhereRoomAllows)
{
    const LegendCase cases[] = {
        {"Esc", {40, 40}, {"Esc"}},
        {"!\n1", {40, 40}, {"!", "1"}},
        {"Web\nFavorites", {60, 40}, {"Web", "Favorites"}},
        {"Backspace", {36, 30}, {"Backspace"}},                             // shrinks, stays one word
        {"Ctrl+Shift+Alt+Delete", {40, 40}, {"Ctrl+Shift+", "Alt+Delete"}}, // wraps after a '+'
        {"Light Trend", {34, 34}, {"Light", "Trend"}},                      // wraps at the space
        {"a\nb\nc", {40, 40}, {"a", "b c"}},                                // a third line joins the second
        {"", {40, 40}, {""}},
    };
    for (const LegendCase& c : cases) {
        SCOPED_TRACE(c.label);
        const FittedLegend legend = FitLegend(QString::fromUtf8(c.label), c.box, 14, 5);
        EXPECT_EQ(legend.lines, c.lines);
        const QFontMetricsF metrics(legend.font);
        for (const QString& line : legend.lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.box.width() + 0.5) << line.toStdString();
        EXPECT_LE(legend.lineHeight * legend.lines.size(), c.box.height() * 1.25);
    }
}

TEST(FitLegend, WhatCannotFitIsShortenedNeverDrawnWider)
{
    const FittedLegend legend = FitLegend(QStringLiteral("Supercalifragilistic"), QSizeF(12, 12), 14, 5);
    ASSERT_EQ(legend.lines.size(), 1);
    EXPECT_LE(QFontMetricsF(legend.font).horizontalAdvance(legend.lines[0]), 12.5);
    EXPECT_NE(legend.lines[0], QStringLiteral("Supercalifragilistic"));
}

TEST(FitLegend, TwoLineLegendsAreSmallerThanOneWordAndBothGrowWithTheCap)
{
    const auto size = [](const char* label, double side) {
        return FitLegend(QString::fromLatin1(label), QSizeF(side, side), side * 0.34, 5).font.pixelSize();
    };
    EXPECT_LT(size("!\n1", 52), size("Q", 52));
    // Twice the cap, twice the legend (within rounding): legends stay readable at 200 %.
    EXPECT_NEAR(size("Q", 104), 2 * size("Q", 52), 1);
    EXPECT_NEAR(size("!\n1", 104), 2 * size("!\n1", 52), 1);
}

} // namespace
} // namespace kx
