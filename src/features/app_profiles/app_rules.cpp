// Matching the application in front against the user's rules.
#include "features/app_profiles/app_rules.h"

#include <QRegularExpression>

namespace kx {

namespace {

// The pattern is the user's text: "*" and "?" are its only special characters, everything else
// stands for itself, and the whole title must match ("/" is an ordinary character in a title).
QString TitleExpression(const QString& pattern)
{
    // The pattern is turned into a regular expression anchored at both ends, so it must cover the
    // whole title; for example "*Steam?" becomes \A(?:.*Steam.)\z, and each other character is
    // escaped on its own so "." or "(" matches itself.
    QString expression = QStringLiteral("\\A(?:");
    for (const QChar c : pattern) {
        if (c == u'*')
            expression += QStringLiteral(".*");
        else if (c == u'?')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return expression + QStringLiteral(")\\z");
}

} // namespace

bool RuleMatches(const AppRule& rule, const ActiveApp& app)
{
    // Spaces around the rule's application name are ignored; a blank name matches no application.
    const QString wanted = rule.app.trimmed();
    if (wanted.isEmpty())
        return false;
    // The name may equal either the app id or, where the desktop gives one, the WM_CLASS instance.
    const bool sameApp = wanted.compare(app.appId, Qt::CaseInsensitive) == 0 ||
                         (!app.instance.isEmpty() && wanted.compare(app.instance, Qt::CaseInsensitive) == 0);
    if (!sameApp)
        return false;
    if (rule.titlePattern.isEmpty())
        return true;
    // The expression is built again on every call; one that fails to compile matches no title.
    const QRegularExpression title(TitleExpression(rule.titlePattern),
                                   QRegularExpression::CaseInsensitiveOption);
    return title.isValid() && title.match(app.title).hasMatch();
}

int ProfileIdNamed(const std::vector<ProfileItem>& profiles, const QString& name)
{
    // Names are compared exactly, with case; the first profile with the name wins.
    for (const ProfileItem& item : profiles) {
        if (item.displayName == name)
            return item.id;
    }
    return 0;
}

bool RuleIsBroken(const AppRule& rule, const std::vector<ProfileItem>& profiles)
{
    return ProfileIdNamed(profiles, rule.profile) == 0;
}

ProfileChoice ChooseProfile(const AppRules& rules, const ActiveApp& app,
                            const std::vector<ProfileItem>& profiles)
{
    // Rules are tried in order; a matching rule whose profile no longer exists is passed over so a
    // later rule can still choose. Example: rule 0 matches but names a missing "Game", rule 1
    // matches with "Work" (id 3): the result is {3, 1}.
    for (std::size_t i = 0; i < rules.rules.size(); ++i) {
        const AppRule& rule = rules.rules[i];
        if (!RuleMatches(rule, app))
            continue;
        const int id = ProfileIdNamed(profiles, rule.profile);
        if (id > 0)
            return {id, static_cast<int>(i)};
    }
    // A default whose profile is missing yields id 0, which means the profile is left as it is.
    if (!rules.defaultProfile.isEmpty())
        return {ProfileIdNamed(profiles, rules.defaultProfile), -1};
    return {};
}

} // namespace kx
