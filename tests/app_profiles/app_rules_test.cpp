// Which profile the application in front gets: matching by app id, WM_CLASS instance and title
// pattern, rule order, broken rules skipped, the default profile.
#include "features/app_profiles/app_rules.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// ChooseProfile returns an id from this list; 0 means no profile is chosen.
const std::vector<ProfileItem> kProfiles = {
    {QStringLiteral("Desk"), 1}, {QStringLiteral("Game"), 2}, {QStringLiteral("Code"), 3}};

struct MatchCase
{
    const char* what;
    AppRule rule;
    ActiveApp app;
    bool matches;
};

TEST(AppRulesTest, ARuleMatchesTheApplicationAndItsTitle)
{
    const ActiveApp firefox{QStringLiteral("firefox"), QStringLiteral("Navigator"),
                            QStringLiteral("Docs/Manual - Mozilla Firefox"), 0};
    const MatchCase cases[] = {
        {"app id, any case", {QStringLiteral("FireFox"), {}, QStringLiteral("Game")}, firefox, true},
        {"the WM_CLASS instance", {QStringLiteral("navigator"), {}, QStringLiteral("Game")}, firefox, true},
        {"another application", {QStringLiteral("steam"), {}, QStringLiteral("Game")}, firefox, false},
        {"a part of the app id is not the app",
         {QStringLiteral("fire"), {}, QStringLiteral("Game")},
         firefox,
         false},
        {"blank app never matches", {QStringLiteral("  "), {}, QStringLiteral("Game")}, ActiveApp{}, false},
        {"title pattern with a slash",
         {QStringLiteral("firefox"), QStringLiteral("docs/*"), QStringLiteral("Game")},
         firefox,
         true},
        {"title pattern must match all of it",
         {QStringLiteral("firefox"), QStringLiteral("Manual"), QStringLiteral("Game")},
         firefox,
         false},
        {"? is one character",
         {QStringLiteral("firefox"), QStringLiteral("Docs?Manual*"), QStringLiteral("Game")},
         firefox,
         true},
        {"regular-expression characters stand for themselves",
         {QStringLiteral("term"), QStringLiteral("a.b (1)+"), QStringLiteral("Game")},
         ActiveApp{QStringLiteral("term"), {}, QStringLiteral("a.b (1)+"), 0},
         true},
        {"a dot is not any character",
         {QStringLiteral("term"), QStringLiteral("a.b"), QStringLiteral("Game")},
         ActiveApp{QStringLiteral("term"), {}, QStringLiteral("axb"), 0},
         false},
        {"an unbalanced bracket is just a bracket",
         {QStringLiteral("term"), QStringLiteral("[x"), QStringLiteral("Game")},
         ActiveApp{QStringLiteral("term"), {}, QStringLiteral("[x"), 0},
         true},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(RuleMatches(c.rule, c.app), c.matches) << c.what;
}

TEST(AppRulesTest, TheFirstMatchingRuleWithAnExistingProfileChooses)
{
    AppRules rules;
    rules.rules = {
        {QStringLiteral("steam_app_730"), {}, QStringLiteral("Deleted")},
        {QStringLiteral("steam_app_730"), {}, QStringLiteral("Game")},
        {QStringLiteral("code"), QStringLiteral("*.cpp*"), QStringLiteral("Code")},
        {QStringLiteral("code"), {}, QStringLiteral("Desk")},
    };
    // `choose` builds an ActiveApp with only an app id and a title, and asks ChooseProfile against
    // kProfiles.
    const auto choose = [&](const char* app, const char* title = "") {
        return ChooseProfile(rules, ActiveApp{QString::fromLatin1(app), {}, QString::fromLatin1(title), 0},
                             kProfiles);
    };
    // The rule naming a profile that is gone is skipped for the next one.
    EXPECT_EQ(choose("steam_app_730").profileId, 2);
    // ruleIndex 1 is the second rule, reached because the first names "Deleted", which is not in
    // kProfiles.
    EXPECT_EQ(choose("steam_app_730").ruleIndex, 1);
    EXPECT_TRUE(RuleIsBroken(rules.rules[0], kProfiles));
    EXPECT_FALSE(RuleIsBroken(rules.rules[1], kProfiles));
    // Order decides between two rules for one application.
    EXPECT_EQ(choose("code", "main.cpp - Editor").profileId, 3);
    EXPECT_EQ(choose("code", "README.md - Editor").profileId, 1);
    // No rule and no default: the profile stays.
    EXPECT_EQ(choose("xterm").profileId, 0);
    rules.defaultProfile = QStringLiteral("Desk");
    // The default profile applies only when no rule matches, and it reports ruleIndex -1.
    EXPECT_EQ(choose("xterm").profileId, 1);
    EXPECT_EQ(choose("xterm").ruleIndex, -1);
    // A default that is gone chooses nothing either.
    rules.defaultProfile = QStringLiteral("Gone");
    EXPECT_EQ(choose("xterm").profileId, 0);
}

} // namespace
} // namespace kx
