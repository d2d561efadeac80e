// Profiles that follow the application in front: each focus change picks the profile its rules
// name and switches to it as the profile boxes do. At most one switch is on its way; a focus
// change meanwhile only changes which profile comes next, so quick switching back and forth ends
// on the last application's profile without a queue of stale switches. With no keyboard the
// choice waits and is applied when the keyboard is back and read.
#pragma once

#include "device/device_task.h"
#include "features/app_profiles/app_rules.h"

#include <functional>
#include <memory>
#include <vector>

namespace kx {

struct FollowerContext
{
    // The profiles of the keyboard in use, as the profile boxes show them.
    std::function<std::vector<ProfileItem>()> profiles;
    std::function<int()> activeProfile;
    // The profile boxes' switch: the profile made active and sent; done gets the result.
    std::function<void(int profileId, TaskReply done)> switchProfile;
    // A keyboard is there and read.
    std::function<bool()> keyboardReady;
    // This program's own process: its own window in front changes nothing.
    long long ownPid = 0;
};

class AppProfileFollower
{
public:
    explicit AppProfileFollower(FollowerContext context);

    void SetRules(AppRules rules);
    const AppRules& Rules() const { return m_rules; }

    // The desktop's news (UI thread).
    void OnActiveApp(const ActiveApp& app);
    // The keyboard came back and was read: a choice made meanwhile is applied now.
    void OnKeyboardReady();

    // The last application in front other than this program (empty before the first).
    const ActiveApp& LastApp() const { return m_app; }
    // The profile the follower is switching to or waits to switch to; 0: none.
    int Pending() const { return m_wanted; }

private:
    void Follow();
    void SwitchIfDue();

    FollowerContext m_context;
    AppRules m_rules;
    ActiveApp m_app;
    int m_wanted = 0;
    int m_onItsWay = 0;
    // Replies that come after the follower went find it gone.
    std::shared_ptr<AppProfileFollower*> m_self = std::make_shared<AppProfileFollower*>(this);
};

} // namespace kx
