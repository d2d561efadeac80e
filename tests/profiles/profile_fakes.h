// A recording fake of the five profile boxes and their dialogs.
#pragma once

#include "features/profiles/profile_views.h"

#include <string>
#include <vector>

namespace kx::test {

// Each view call is logged as a text line in calls. The shown items and the selection are mirrored
// as well, so tests can check both the order of calls and the resulting state.
class RecordingProfileViews final : public ProfileViews
{
public:
    void ShowProfiles(const std::vector<ProfileItem>& shown, int selectedIndex) override
    {
        items = shown;
        selected = selectedIndex;
        std::string line = "show";
        for (const ProfileItem& item : shown)
            line += " " + item.displayName.toStdString() + "=" + std::to_string(item.id);
        // A line reads like "show Profile 1=1 Other=2 @0": each item is written as name=id, then
        // the selected index follows the @.
        calls.push_back(line + " @" + std::to_string(selectedIndex));
    }
    void SelectProfile(int index) override
    {
        selected = index;
        calls.push_back("select " + std::to_string(index));
    }
    void SetProfileText(int index, const QString& text) override
    {
        // An index outside the shown items leaves items unchanged, but the call is still logged.
        if (index >= 0 && index < static_cast<int>(items.size()))
            items[static_cast<std::size_t>(index)].displayName = text;
        calls.push_back("text " + std::to_string(index) + " " + text.toStdString());
    }
    void ShowWaitDialog() override { calls.push_back("wait"); }
    void ShowLastProfileRefused() override { calls.push_back("refused"); }

    // Returns the calls logged so far and leaves calls empty, so each check sees only what
    // happened since the previous Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<ProfileItem> items;
    // This stays -1 until ShowProfiles or SelectProfile is called.
    int selected = -1;
    std::vector<std::string> calls;
};

} // namespace kx::test
