// The profile row of a page.
#include "gui/profile_bar/profile_row.h"

#include "gui/widgets/button_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"

namespace kx {

namespace {

// Both controls share one height, so the button is a square; the box covers x 0 to 279 and the
// button starts at 288, leaving an 8-pixel gap.
constexpr int kRowHeight = 40;
constexpr QRect kBoxRect(0, 0, 280, kRowHeight);
constexpr QRect kMoreButtonRect(288, 0, kRowHeight, kRowHeight);

} // namespace

void CreateProfileRow(MDialog& dialog, MTabLayout& layout, const ProfileRowIds& ids)
{
    dialog.CreateControl(QStringLiteral("MComboBox"), ids.box, kBoxRect, &layout);
    // The title, font and centring are applied only when the created control really is an MButton.
    if (auto* more = dynamic_cast<MButton*>(
            dialog.CreateControl(QStringLiteral("MButton"), ids.moreButton, kMoreButtonRect, &layout))) {
        more->SetTitle(QString::fromUtf16(kMoreProfileTitle));
        more->SetFont(QString(), kMoreProfileFontSize, kFontBold);
        more->SetAlignment(Qt::AlignHCenter);
    }
}

} // namespace kx
