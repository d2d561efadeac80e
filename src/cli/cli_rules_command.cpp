// The rules command: which profile each application gets while it is in front. It edits the
// rules file directly; a running window program follows the file's changes.
#include "cli/cli_command_kit.h"
#include "cli/cli_commands.h"
#include "features/app_profiles/app_rules_file.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kx::cli {

namespace {

// Builds the plain listing that both list and every change print. Rules are numbered from 1 in
// file order, which are the numbers that "rules remove N" takes. For example, a first rule for app
// "term" with profile "Code" and no title prints "1. term -> Code". The title part appears only
// when a pattern is set.
QString RulesText(const AppRules& rules)
{
    QString text = QStringLiteral("Profiles follow the application in front: %1\n")
                       .arg(rules.enabled ? QStringLiteral("on") : QStringLiteral("off"));
    for (std::size_t i = 0; i < rules.rules.size(); ++i) {
        const AppRule& rule = rules.rules[i];
        text += QStringLiteral("%1. %2").arg(i + 1).arg(rule.app);
        if (!rule.titlePattern.isEmpty())
            text += QStringLiteral(" (title \"%1\")").arg(rule.titlePattern);
        text += QStringLiteral(" -> %1\n").arg(rule.profile);
    }
    // An empty default profile is what "rules default none" stores, and it is shown here as "the
    // profile stays" rather than as an empty name.
    text +=
        QStringLiteral("Any other application -> %1\n")
            .arg(rules.defaultProfile.isEmpty() ? QStringLiteral("the profile stays") : rules.defaultProfile);
    return text;
}

// Gives the same content as RulesText for --json. The "title" key is always present and holds an
// empty string for a rule without a pattern, and "default" is empty for none.
QJsonObject RulesJson(const AppRules& rules)
{
    QJsonArray list;
    for (const AppRule& rule : rules.rules) {
        list.append(QJsonObject{{QStringLiteral("app"), rule.app},
                                {QStringLiteral("title"), rule.titlePattern},
                                {QStringLiteral("profile"), rule.profile}});
    }
    return {{QStringLiteral("enabled"), rules.enabled},
            {QStringLiteral("default"), rules.defaultProfile},
            {QStringLiteral("rules"), list}};
}

} // namespace

// The words run "rules ACTION ARGS...". With no action word, value(1) makes the action "list".
// Each change reads the file, changes one thing, writes the whole file back and prints the result.
// titlePattern is the --title value and is used only by add.
int AppRulesCommand(const QString& path, const QStringList& words, const QString& titlePattern,
                    Output& output, QTextStream& err)
{
    const QString action = words.value(1, QStringLiteral("list"));
    const QStringList args = words.mid(2);
    const AppRulesRead read = ReadAppRules(path);
    // A file that cannot be read stops only list. The changing actions go on with whatever rules
    // the read returned, after the warning below.
    if (!read.error.isEmpty() && action == QLatin1String("list"))
        return Failed(err, read.error + QLatin1Char('.'));
    AppRules rules = read.rules;
    if (action == QLatin1String("list")) {
        if (!args.isEmpty())
            return Usage(err, QStringLiteral("Use: rules list."));
        output.Emit(RulesJson(rules), RulesText(rules));
        return cli_exit::kOk;
    }
    if (!read.error.isEmpty())
        err << read.error << "; it is kept aside and a new file is written.\n";
    if (action == QLatin1String("on") || action == QLatin1String("off")) {
        if (!args.isEmpty())
            return Usage(err, QStringLiteral("Use: rules on, rules off."));
        rules.enabled = action == QLatin1String("on");
    } else if (action == QLatin1String("add")) {
        // Add takes exactly APP and PROFILE. The app is trimmed and must not end up empty, while
        // the profile is taken as given. push_back appends the new rule, so it gets the highest
        // number in the listing.
        if (args.size() != 2 || args[0].trimmed().isEmpty() || args[1].isEmpty())
            return Usage(err, QStringLiteral("Use: rules add APP PROFILE [--title PATTERN]."));
        rules.rules.push_back(AppRule{args[0].trimmed(), titlePattern, args[1]});
    } else if (action == QLatin1String("remove")) {
        bool ok = false;
        // With no argument, value(0) is an empty string, so toInt fails and ok stays false. That
        // case and extra arguments both end in the usage message.
        const int number = args.value(0).toInt(&ok);
        if (args.size() != 1 || !ok)
            return Usage(err, QStringLiteral("Use: rules remove N (the number \"rules list\" shows)."));
        // Numbers are 1-based. With 3 rules, "remove 4" and "remove 0" end here as a failure (not
        // a usage error), and "remove 2" erases index 1.
        if (number < 1 || number > static_cast<int>(rules.rules.size()))
            return Failed(
                err,
                QStringLiteral("There is no rule %1; \"kelvaronix-cli rules list\" shows them.").arg(number));
        rules.rules.erase(rules.rules.begin() + (number - 1));
    } else if (action == QLatin1String("default")) {
        if (args.size() != 1)
            return Usage(err, QStringLiteral("Use: rules default PROFILE, or rules default none."));
        // The word "none" clears the default to an empty string. Any other word is stored as the
        // profile name.
        rules.defaultProfile = args[0] == QLatin1String("none") ? QString() : args[0];
    } else {
        return Usage(err, QStringLiteral("rules takes list, add, remove, default, on or off."));
    }
    // This is reached only after the action checked out, so every usage or range error above
    // returns without touching the file.
    QString why;
    if (!WriteAppRules(path, rules, &why))
        return Failed(err, why + QLatin1Char('.'));
    // The output shows the rules as they were just written, in the same form as list.
    output.Emit(RulesJson(rules), RulesText(rules));
    return cli_exit::kOk;
}

} // namespace kx::cli
