// The dark palette, program font and style sheet shared by every window.
#include "gui/widgets/theme.h"

#include "gui/widgets/manager.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace kx::theme {

namespace {

QString Px(int designLength)
{
    // Every design length passes through the manager's scaling before it becomes a CSS pixel
    // length, so the sheet follows the user-interface scale. Only the literal 1px borders stay
    // fixed.
    return QString::number(Manager::Scaled(designLength)) + QStringLiteral("px");
}

QString Rgb(const QColor& colour)
{
    // HexRgb gives a #rrggbb string, so any alpha in a colour is left out of the sheet.
    return colour.name(QColor::HexRgb);
}

} // namespace

QStringList FontFamilies()
{
    // This is the fallback order handed to QFont::setFamilies.
    return {QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Sans Serif")};
}

QFont Font(int designPixelSize, bool bold)
{
    QFont font;
    font.setFamilies(FontFamilies());
    // The size is set in pixels rather than points, so text matches the scaled pixel lengths of
    // the style sheet. MText's shrinking also works only on pixel-sized fonts.
    font.setPixelSize(Manager::Scaled(designPixelSize));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString StyleSheet()
{
    QString css;
    // Each rule uses multi-argument arg(), which replaces %1 .. %n in one pass. A placeholder used
    // twice gets the same value each time, such as %2 for the arrow's width and height, or %4 for
    // a slider handle's width and height.
    css += QStringLiteral("QToolTip { color: %1; background: %2; border: 1px solid %3; padding: %4; }\n")
               .arg(Rgb(kText), Rgb(kRaised), Rgb(kBorder), Px(4));
    css += QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3; border-radius: %4;"
                          " padding: 0 %5 0 %6; }\n")
               .arg(Rgb(kText), Rgb(kRaised), Rgb(kBorder), Px(6), Px(22), Px(10));
    css += QStringLiteral("QComboBox:hover { border-color: %1; }\n").arg(Rgb(kAccent));
    css += QStringLiteral("QComboBox:disabled { color: %1; }\n").arg(Rgb(kTextDim));
    css += QStringLiteral("QComboBox::drop-down { border: none; width: %1; }\n").arg(Px(22));
    const QString arrow = Manager::SkinFile(QStringLiteral("combo_arrow.svg"));
    // The arrow image is set only when the skin file is found; otherwise the style draws its own
    // arrow.
    if (!arrow.isEmpty())
        css += QStringLiteral("QComboBox::down-arrow { image: url(\"%1\"); width: %2; height: %2; }\n")
                   .arg(arrow, Px(12));
    // outline: 0 removes the focus rectangle around items in the popup list.
    css += QStringLiteral("QComboBox QAbstractItemView { color: %1; background: %2; border: 1px solid %3;"
                          " selection-background-color: %4; selection-color: %5; outline: 0; }\n")
               .arg(Rgb(kText), Rgb(kRaised), Rgb(kBorder), Rgb(kAccent), Rgb(kAccentText));
    css += QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: %4;"
                          " padding: 0 %5; selection-background-color: %6; selection-color: %7; }\n")
               .arg(Rgb(kText), Rgb(kPanel), Rgb(kBorder), Px(6), Px(8), Rgb(kAccent), Rgb(kAccentText));
    css += QStringLiteral("QLineEdit:focus { border-color: %1; }\n").arg(Rgb(kAccent));
    css += QStringLiteral("QListWidget, QTreeWidget { color: %1; background: %2; border: 1px solid %3;"
                          " border-radius: %4; outline: 0; }\n")
               .arg(Rgb(kText), Rgb(kPanel), Rgb(kBorder), Px(6));
    css += QStringLiteral("QListWidget::item, QTreeWidget::item { padding: %1 %2; }\n").arg(Px(4), Px(8));
    css += QStringLiteral("QListWidget::item:hover, QTreeWidget::item:hover { background: %1; }\n")
               .arg(Rgb(kHover));
    css += QStringLiteral(
               "QListWidget::item:selected, QTreeWidget::item:selected { background: %1; color: %2; }\n")
               .arg(Rgb(kAccent), Rgb(kAccentText));
    css += QStringLiteral("QHeaderView::section { color: %1; background: %2; border: none;"
                          " border-bottom: 1px solid %3; padding: %4 %5; }\n")
               .arg(Rgb(kTextDim), Rgb(kRaised), Rgb(kBorder), Px(4), Px(8));
    // Scroll bars are 8 wide and the handle radius is 4, half the width, so the handle ends are
    // round. The add-line and sub-line rule below gives the step buttons zero size.
    css +=
        QStringLiteral("QScrollBar:vertical { background: transparent; width: %1; margin: 0; }\n").arg(Px(8));
    css +=
        QStringLiteral("QScrollBar::handle:vertical { background: %1; border-radius: %2; min-height: %3; }\n")
            .arg(Rgb(kBorder), Px(4), Px(24));
    css += QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }\n");
    css += QStringLiteral("QSlider::groove:horizontal { height: %1; background: %2; border-radius: %3; }\n")
               .arg(Px(4), Rgb(kBorder), Px(2));
    css += QStringLiteral("QSlider::sub-page:horizontal { background: %1; border-radius: %2; }\n")
               .arg(Rgb(kAccent), Px(2));
    // In design units the groove is 4 high. The handle is 10 plus a 3 border on each side, 16 in
    // all. The -6 margin above and below lets it stand out of the groove (4 + 6 + 6 = 16), and a
    // radius of 8, half of 16, makes it a circle.
    css += QStringLiteral("QSlider::handle:horizontal { background: %1; border: %2 solid %3; width: %4;"
                          " height: %4; margin: -%5 0; border-radius: %6; }\n")
               .arg(Rgb(kText), Px(3), Rgb(kAccent), Px(10), Px(6), Px(8));
    css += QStringLiteral("QSlider::groove:vertical { width: %1; background: %2; border-radius: %3; }\n")
               .arg(Px(4), Rgb(kBorder), Px(2));
    css += QStringLiteral("QSlider::add-page:vertical { background: %1; border-radius: %2; }\n")
               .arg(Rgb(kAccent), Px(2));
    // The vertical handle uses the same numbers with the margin moved to the sides. The vertical
    // groove fills add-page with the accent, where the horizontal one fills sub-page.
    css += QStringLiteral("QSlider::handle:vertical { background: %1; border: %2 solid %3; width: %4;"
                          " height: %4; margin: 0 -%5; border-radius: %6; }\n")
               .arg(Rgb(kText), Px(3), Rgb(kAccent), Px(10), Px(6), Px(8));
    css += QStringLiteral("QMenu { color: %1; background: %2; border: 1px solid %3; padding: %4; }\n")
               .arg(Rgb(kText), Rgb(kRaised), Rgb(kBorder), Px(4));
    // Items get a radius of 4, so the selected highlight is rounded inside the menu's padding of
    // 4.
    css += QStringLiteral("QMenu::item { padding: %1 %2; border-radius: %3; }\n").arg(Px(6), Px(18), Px(4));
    css += QStringLiteral("QMenu::item:selected { background: %1; color: %2; }\n")
               .arg(Rgb(kAccent), Rgb(kAccentText));
    return css;
}

void Apply(QApplication& app)
{
    // Fusion is used when the style factory can create it; otherwise the application keeps its
    // current style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    QPalette palette;
    palette.setColor(QPalette::Window, kWindow);
    palette.setColor(QPalette::WindowText, kText);
    palette.setColor(QPalette::Base, kPanel);
    palette.setColor(QPalette::AlternateBase, kRaised);
    palette.setColor(QPalette::Text, kText);
    palette.setColor(QPalette::Button, kRaised);
    palette.setColor(QPalette::ButtonText, kText);
    palette.setColor(QPalette::Highlight, kAccent);
    palette.setColor(QPalette::HighlightedText, kAccentText);
    palette.setColor(QPalette::ToolTipBase, kRaised);
    palette.setColor(QPalette::ToolTipText, kText);
    palette.setColor(QPalette::PlaceholderText, kTextDim);
    // setColor without a group sets every group, so these disabled colours must come after the
    // plain ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, kTextDisabled);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, kTextDisabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, kTextDisabled);
    app.setPalette(palette);
    app.setFont(Font(14));
    // The sheet is set last. Its rules override the palette for the widgets and states they name,
    // and the palette covers the rest.
    app.setStyleSheet(StyleSheet());
}

} // namespace kx::theme
