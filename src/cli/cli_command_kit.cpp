// The commands' shared parts.
#include "cli/cli_command_kit.h"

#include "cli/cli_session.h"

namespace kx::cli {

int Usage(QTextStream& err, const QString& problem)
{
    // RunTyped in the bus service strips exactly this hint, so its text must stay the same.
    err << problem << " See \"kelvaronix-cli --help\".\n";
    return cli_exit::kUsage;
}

int Failed(QTextStream& err, const QString& problem)
{
    err << problem << '\n';
    return cli_exit::kFailed;
}

// A name match comes first, so a profile named "3" wins over the profile whose id is 3.
int ProfileIdByName(CommandSession& session, const QString& name)
{
    for (const ProfileItem& item : session.Keys().list.Items()) {
        if (item.displayName == name)
            return item.id;
    }
    bool isNumber = false;
    const int id = name.toInt(&isNumber);
    // A number counts only when a profile with that id exists.
    if (isNumber) {
        for (const ProfileItem& item : session.Keys().list.Items()) {
            if (item.id == id)
                return id;
        }
    }
    return 0;
}

QString ProfileNameOf(CommandSession& session, int id)
{
    for (const ProfileItem& item : session.Keys().list.Items()) {
        if (item.id == id)
            return item.displayName;
    }
    return {};
}

int SendQueued(CommandSession& session, QTextStream& err)
{
    // Without a keyboard nothing is sent and the command counts as done.
    if (!session.HasKeyboard())
        return cli_exit::kOk;
    const TaskResult prepared = session.PrepareKeyboard();
    const TaskResult sent = session.RunQueuedTasks();
    // A failed preparation is reported ahead of the send result, even though the queued tasks were
    // still run after it.
    const TaskResult& failed = prepared.outcome == TaskOutcome::Failed ? prepared : sent;
    if (failed.outcome == TaskOutcome::Failed)
        return Failed(err, QStringLiteral("The keyboard did not take the change (%1); the settings have it: run "
                                          "\"kelvaronix-cli apply\" to send them again.")
                               .arg(failed.why));
    return cli_exit::kOk;
}

int ChosenProfile(CommandSession& session, const Options& o, QTextStream& err)
{
    if (o.profile.isEmpty())
        return session.Keys().list.SelectedId();
    const int id = ProfileIdByName(session, o.profile);
    // The message is written, but Failed's exit code is dropped: the caller must check for a
    // result of 0 or less itself.
    if (id <= 0)
        Failed(err, QStringLiteral("No profile \"%1\"; \"kelvaronix-cli profile list\" shows them.").arg(o.profile));
    return id;
}

int MacroIdByName(CommandSession& session, const QString& name)
{
    // When several macros share a name, the first one in the list wins.
    for (const MacroRecord& macro : session.Macros().book.LoadList()) {
        if (macro.name == name)
            return macro.macroId;
    }
    return 0;
}

} // namespace kx::cli
