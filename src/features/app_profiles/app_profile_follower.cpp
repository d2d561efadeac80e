// Following the application in front with the profile its rules name.
#include "features/app_profiles/app_profile_follower.h"

namespace kx {

AppProfileFollower::AppProfileFollower(FollowerContext context) : m_context(std::move(context))
{
}

void AppProfileFollower::SetRules(AppRules rules)
{
    if (rules == m_rules)
        return;
    m_rules = std::move(rules);
    Follow();
}

void AppProfileFollower::OnActiveApp(const ActiveApp& app)
{
    // The program's own window (the user editing a profile) and the bare desktop change nothing.
    if (app.appId.isEmpty() || (m_context.ownPid != 0 && app.pid == m_context.ownPid))
        return;
    m_app = app;
    Follow();
}

void AppProfileFollower::OnKeyboardReady()
{
    Follow();
}

void AppProfileFollower::Follow()
{
    if (!m_rules.enabled || m_app.appId.isEmpty()) {
        m_wanted = 0;
        return;
    }
    m_wanted = ChooseProfile(m_rules, m_app, m_context.profiles()).profileId;
    SwitchIfDue();
}

void AppProfileFollower::SwitchIfDue()
{
    if (m_wanted == 0 || m_onItsWay != 0 || !m_context.keyboardReady())
        return;
    if (m_wanted == m_context.activeProfile()) {
        m_wanted = 0;
        return;
    }
    const int id = m_wanted;
    m_onItsWay = id;
    m_context.switchProfile(
        id, [self = std::weak_ptr<AppProfileFollower*>(m_self), id](const TaskResult& result) {
            const auto alive = self.lock();
            if (!alive)
                return;
            AppProfileFollower& follower = **alive;
            follower.m_onItsWay = 0;
            // Without a keyboard the choice waits for it to come back.
            if (result.outcome == TaskOutcome::Dropped)
                return;
            if (follower.m_wanted == id)
                follower.m_wanted = 0;
            follower.SwitchIfDue();
        });
}

} // namespace kx
