// The profile and macro commands: list, switch, new, rename, delete, export and import.
#include "cli/cli_command_kit.h"
#include "cli/cli_session.h"
#include "features/profile_files/profile_file.h"

#include <QCommandLineParser>
#include <algorithm>
#include <QJsonArray>
#include <QJsonObject>

namespace kx::cli {

// Each helper lambda returns an exit code to stop with, or nullopt to go on, so every branch reads
// as checks followed by one action.
int ProfileCommand(CommandSession& session, const Options& o, Output& output, QTextStream& err)
{
    const QString action = o.words.value(1);
    const QStringList args = o.words.mid(2);
    ProfileManager& manager = session.Keys().manager;
    ProfileList& list = session.Keys().list;
    // Taken once before any change; list, next, previous, delete and rename's restore all use this
    // value.
    const int active = list.SelectedId();
    const auto needArgs = [&](int count, const char* form) -> std::optional<int> {
        if (args.size() != count)
            return Usage(err, QStringLiteral("Use: profile %1.").arg(QLatin1String(form)));
        return std::nullopt;
    };
    const auto existing = [&](const QString& name, int& id) -> std::optional<int> {
        id = ProfileIdByName(session, name);
        if (id <= 0)
            return Failed(err, QStringLiteral("No profile \"%1\"; \"kelvaronix-cli profile list\" shows them.").arg(name));
        return std::nullopt;
    };
    // A blank or whitespace-only name is a usage error; a name ProfileIdByName already finds is a
    // failure.
    const auto isFree = [&](const QString& name) -> std::optional<int> {
        if (name.trimmed().isEmpty())
            return Usage(err, QStringLiteral("A profile needs a name."));
        if (ProfileIdByName(session, name) > 0)
            return Failed(err, QStringLiteral("A profile \"%1\" exists already; choose another name.").arg(name));
        return std::nullopt;
    };

    if (action == QLatin1String("list")) {
        if (auto bad = needArgs(0, "list"))
            return *bad;
        QJsonArray json;
        QString text;
        for (const ProfileItem& item : list.Items()) {
            json.append(QJsonObject{{QStringLiteral("id"), item.id},
                                    {QStringLiteral("name"), item.displayName},
                                    {QStringLiteral("active"), item.id == active}});
            // "* " marks the active profile, two spaces the others.
            text += (item.id == active ? QStringLiteral("* ") : QStringLiteral("  ")) + item.displayName + QLatin1Char('\n');
        }
        output.Emit(json, text);
        return cli_exit::kOk;
    }
    if (action == QLatin1String("switch")) {
        if (auto bad = needArgs(1, "switch NAME"))
            return *bad;
        int id = 0;
        if (auto bad = existing(args[0], id))
            return *bad;
        manager.SwitchProfile(id);
        return SendQueued(session, err);
    }
    if (action == QLatin1String("next") || action == QLatin1String("previous")) {
        if (auto bad = needArgs(0, action == QLatin1String("next") ? "next" : "previous"))
            return *bad;
        // The profile after (before) the active one, round the list: a desktop shortcut's switch.
        const std::vector<ProfileItem> items = list.Items();
        const auto at = std::find_if(items.begin(), items.end(), [&](const ProfileItem& item) { return item.id == active; });
        const int count = static_cast<int>(items.size());
        const int index = at == items.end() ? 0 : static_cast<int>(at - items.begin());
        const int step = action == QLatin1String("next") ? 1 : count - 1;
        manager.SwitchProfile(items[static_cast<std::size_t>((index + step) % count)].id);
        return SendQueued(session, err);
    }
    if (action == QLatin1String("new")) {
        if (auto bad = needArgs(1, "new NAME"))
            return *bad;
        if (auto bad = isFree(args[0]))
            return *bad;
        // No filler: the new profile gets only what NewProfileFilledBy gives it; an id of zero or
        // below is a failure.
        if (manager.NewProfileFilledBy(args[0], {}) <= 0)
            return Failed(err, QStringLiteral("The settings did not take the new profile; check the data folder."));
        return SendQueued(session, err);
    }
    if (action == QLatin1String("rename")) {
        if (auto bad = needArgs(2, "rename OLD NEW"))
            return *bad;
        int id = 0;
        if (auto bad = existing(args[0], id))
            return *bad;
        if (auto bad = isFree(args[1]))
            return *bad;
        // RenameProfile takes no id, so the target is selected for the call and the active profile
        // selected again after it; success is judged by reading the name back.
        list.SelectId(id);
        manager.RenameProfile(args[1]);
        list.SelectId(active);
        return ProfileNameOf(session, id) == args[1] ? cli_exit::kOk
                                                     : Failed(err, QStringLiteral("The settings did not take the new name."));
    }
    if (action == QLatin1String("delete")) {
        if (auto bad = needArgs(1, "delete NAME"))
            return *bad;
        int id = 0;
        if (auto bad = existing(args[0], id))
            return *bad;
        // The last remaining profile is never deleted.
        if (list.Count() <= 1)
            return Failed(err, QStringLiteral("\"%1\" is the last profile; make another before deleting it.").arg(args[0]));
        if (id != active) {
            // The keyboard holds the active profile only: nothing of it changes.
            return session.Db().DeleteProfile(id) ? cli_exit::kOk
                                                  : Failed(err, QStringLiteral("The settings did not let the profile go."));
        }
        // As in the window: the profile before it becomes active and goes to the keyboard.
        if (!manager.DeleteProfile())
            return Failed(err, QStringLiteral("The settings did not let the profile go."));
        return SendQueued(session, err);
    }
    if (action == QLatin1String("export")) {
        if (auto bad = needArgs(2, "export NAME FILE"))
            return *bad;
        int id = 0;
        if (auto bad = existing(args[0], id))
            return *bad;
        ProfileFileError error;
        // The file's bytes come from the database for this profile, under the name the user gave.
        if (!SaveProfileFile(args[1], ProfileFileBytes(session.Db(), id, args[0]), &error))
            return Failed(err, QStringLiteral("Cannot write %1 (%2); choose another file.").arg(args[1], error.value));
        return cli_exit::kOk;
    }
    if (action == QLatin1String("import")) {
        if (auto bad = needArgs(1, "import FILE [--name NAME]"))
            return *bad;
        ProfileFileContent content;
        ProfileFileError error;
        if (!ReadProfileFile(args[0], content, &error))
            return Failed(err, QStringLiteral("Cannot import %1: %2.").arg(args[0], ProfileFileErrorText(error, &CliText).trimmed()));
        // --name overrides the name carried in the file; either must be free.
        const QString name = o.parser->isSet(QStringLiteral("name")) ? o.parser->value(QStringLiteral("name")) : content.name;
        if (auto bad = isFree(name))
            return *bad;
        ProfileImportResult result;
        // The filler writes the file's content into the new profile and records in result what it
        // dropped or refused; an id of zero or below means it was refused, and ImportRefusal turns
        // result into the reason.
        const int id = manager.NewProfileFilledBy(
            name, [&](int profile) { return WriteProfileContent(session.Db(), profile, content, &result); });
        if (id <= 0)
            return Failed(err, QStringLiteral("Cannot import %1: %2.")
                                   .arg(args[0], ProfileFileErrorText(ImportRefusal(result), &CliText).trimmed()));
        // These warnings go to err, yet the import still ends through SendQueued and its exit
        // code.
        if (result.droppedKeys > 0)
            err << result.droppedKeys << " keys of the file are not on this keyboard and were left out.\n";
        if (result.keysWithoutTarget > 0)
            err << result.keysWithoutTarget
                << " keys of the file play a macro or hold an advanced key that the file does not carry; they keep"
                   " their defaults.\n";
        return SendQueued(session, err);
    }
    return Usage(err, QStringLiteral("profile takes list, switch, next, previous, new, rename, delete, export or import."));
}


// Each action also needs its exact argument count; any other form gets the usage text.
int MacroCommand(CommandSession& session, const Options& o, Output& output, QTextStream& err)
{
    const QString action = o.words.value(1);
    const QStringList args = o.words.mid(2);
    MacroBook& book = session.Macros().book;
    if (action == QLatin1String("list") && args.isEmpty()) {
        QJsonArray json;
        QString text;
        for (const MacroRecord& macro : book.LoadList()) {
            // Step count per macro comes from the database event count.
            const int steps = session.Db().CountMacroEvents(macro.macroId);
            json.append(QJsonObject{{QStringLiteral("id"), macro.macroId},
                                    {QStringLiteral("name"), macro.name},
                                    {QStringLiteral("steps"), steps}});
            text += QStringLiteral("%1\t%2 steps\n").arg(macro.name).arg(steps);
        }
        output.Emit(json, text);
        return cli_exit::kOk;
    }
    if (action == QLatin1String("export") && args.size() == 2) {
        const int id = MacroIdByName(session, args[0]);
        if (id <= 0)
            return Failed(err, QStringLiteral("No macro \"%1\"; \"kelvaronix-cli macro list\" shows them.").arg(args[0]));
        if (!book.Export(id, args[1]))
            return Failed(err, QStringLiteral("Cannot write %1; choose another file.").arg(args[1]));
        return cli_exit::kOk;
    }
    if (action == QLatin1String("import") && args.size() == 1) {
        const MacroChange change = book.Import(args[0]);
        // An import that fails without a message gets a general reason instead.
        if (!change.done) {
            const QString why = change.message.isEmpty() ? QStringLiteral("not a macro file, or no room for it")
                                                         : change.message.trimmed();
            return Failed(err, QStringLiteral("Cannot import %1: %2.").arg(args[0], why));
        }
        return SendQueued(session, err);
    }
    return Usage(err, QStringLiteral("Use: macro list | macro export NAME FILE | macro import FILE."));
}

} // namespace kx::cli
