// The follower: one switch on its way at a time, quick focus changes end on the last
// application's profile, a choice without a keyboard waits for it, the program's own window and
// broken rules change nothing.
#include "features/app_profiles/app_profile_follower.h"

#include <deque>
#include <gtest/gtest.h>

namespace kx {
namespace {

// The profile boxes' switch with the worker's replies held until the test lets them go.
struct FakeProfiles
{
    std::vector<ProfileItem> items = {
        {QStringLiteral("Desk"), 1}, {QStringLiteral("Game"), 2}, {QStringLiteral("Code"), 3}};
    int active = 1;
    bool keyboard = true;
    std::vector<int> switches;
    std::deque<std::pair<int, TaskReply>> onTheirWay;

    FollowerContext Context()
    {
        return FollowerContext{[this] { return items; }, [this] { return active; },
                               [this](int id, TaskReply done) {
                                   switches.push_back(id);
                                   active = id; // made active at once, as the profile boxes do
                                   onTheirWay.emplace_back(id, std::move(done));
                               },
                               [this] { return keyboard; }, 4242};
    }
    void Finish(TaskResult result = TaskResult::Done())
    {
        auto [id, done] = std::move(onTheirWay.front());
        onTheirWay.pop_front();
        done(result);
    }
};

ActiveApp App(const char* id, long long pid = 100)
{
    return ActiveApp{QString::fromLatin1(id), {}, {}, pid};
}

AppRules GameAndCode()
{
    AppRules rules;
    rules.enabled = true;
    rules.defaultProfile = QStringLiteral("Desk");
    rules.rules = {{QStringLiteral("game"), {}, QStringLiteral("Game")},
                   {QStringLiteral("editor"), {}, QStringLiteral("Code")}};
    return rules;
}

TEST(AppProfileFollowerTest, QuickFocusChangesEndOnTheLastApplicationsProfile)
{
    FakeProfiles profiles;
    AppProfileFollower follower(profiles.Context());
    follower.SetRules(GameAndCode());
    follower.OnActiveApp(App("game"));
    ASSERT_EQ(profiles.switches, (std::vector<int>{2}));
    // While that switch is on its way, the user goes back and forth: nothing more is queued.
    for (const char* app : {"editor", "game", "xterm", "editor", "game", "editor"})
        follower.OnActiveApp(App(app));
    EXPECT_EQ(profiles.switches.size(), 1u);
    profiles.Finish();
    // Only the last application's profile follows.
    EXPECT_EQ(profiles.switches, (std::vector<int>{2, 3}));
    profiles.Finish();
    EXPECT_EQ(follower.Pending(), 0);
    EXPECT_EQ(profiles.active, 3);
    // Back to where it ended while the switch was on its way: nothing to do.
    follower.OnActiveApp(App("game"));
    follower.OnActiveApp(App("editor"));
    profiles.Finish();
    EXPECT_EQ(profiles.switches, (std::vector<int>{2, 3, 2, 3}));
}

TEST(AppProfileFollowerTest, WithoutAKeyboardTheChoiceWaitsForItsReturn)
{
    FakeProfiles profiles;
    AppProfileFollower follower(profiles.Context());
    follower.SetRules(GameAndCode());
    profiles.keyboard = false;
    follower.OnActiveApp(App("game"));
    follower.OnActiveApp(App("editor"));
    EXPECT_TRUE(profiles.switches.empty());
    profiles.keyboard = true;
    follower.OnKeyboardReady();
    EXPECT_EQ(profiles.switches, (std::vector<int>{3}));

    // The keyboard leaves while a switch is on its way: it is made again when the keyboard is back.
    profiles.Finish();
    follower.OnActiveApp(App("game"));
    profiles.active = 3; // the store kept what the keyboard read when it came back
    profiles.Finish(TaskResult::Dropped());
    EXPECT_EQ(profiles.switches, (std::vector<int>{3, 2}));
    follower.OnKeyboardReady();
    EXPECT_EQ(profiles.switches, (std::vector<int>{3, 2, 2}));
}

TEST(AppProfileFollowerTest, OwnWindowDesktopBrokenRulesAndTheSwitchOffChangeNothing)
{
    FakeProfiles profiles;
    AppProfileFollower follower(profiles.Context());
    AppRules rules = GameAndCode();
    rules.defaultProfile.clear();
    rules.rules.push_back({QStringLiteral("old"), {}, QStringLiteral("Renamed away")});
    follower.SetRules(rules);
    follower.OnActiveApp(App("kelvaronix", 4242)); // this program's own window
    follower.OnActiveApp(App(""));                 // the bare desktop
    follower.OnActiveApp(App("old"));              // its rule's profile is gone
    follower.OnActiveApp(App("xterm"));            // no rule, no default
    EXPECT_TRUE(profiles.switches.empty());

    rules.enabled = false;
    follower.SetRules(rules);
    follower.OnActiveApp(App("game"));
    EXPECT_TRUE(profiles.switches.empty());
    // Turned on, it follows the application in front at once.
    rules.enabled = true;
    follower.SetRules(rules);
    EXPECT_EQ(profiles.switches, (std::vector<int>{2}));
}

} // namespace
} // namespace kx
