// The profile row every page with a profile box shows at its top: the box and its more-profile
// button, drawn alike on every page.
#pragma once

#include <array>

namespace kx {

class MDialog;
class MTabLayout;

struct ProfileRowIds
{
    int box;
    int moreButton;
};

// The rows of the advanced-key, lighting, macro and performance pages (the custom-key page
// builds its own with the rest of its controls).
inline constexpr std::array<ProfileRowIds, 4> kOtherProfileRows = {
    {{105, 106}, {139, 140}, {218, 219}, {275, 276}}};

// Every page's row, the custom-key page's first.
inline constexpr std::array<ProfileRowIds, 5> AllProfileRows()
{
    return {
        {{85, 86}, kOtherProfileRows[0], kOtherProfileRows[1], kOtherProfileRows[2], kOtherProfileRows[3]}};
}

// Creates the box and the more-profile button in the page's layout, in the row's place.
void CreateProfileRow(MDialog& dialog, MTabLayout& layout, const ProfileRowIds& ids);

// The more-profile button's look, the same on every page.
inline constexpr char16_t kMoreProfileTitle[] = u"\u22EF";
inline constexpr int kMoreProfileFontSize = 20;

} // namespace kx
