// The command-line tool's command line: options, commands over a session, the output.
#include "cli/cli_run.h"

#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "cli/key_action_text.h"
#include "device/clock.h"
#include "device/hidapi_transport.h"
#include "device/tracing_transport.h"
#include "device/udev_rules.h"
#include "features/keys/key_presets.h"
#include "features/performance/perf_config_keys.h"
#include "features/performance/perf_precision.h"
#include "features/performance/perf_rows.h"
#include "features/profile_files/profile_file.h"
#include "keyboard/key_name.h"
#include "protocol/key_table_codec.h"
#include "sim/simulator.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <memory>
#include <optional>

namespace kx {

namespace {

const char kHelp[] =
    "Usage: kelvaronix-cli [options] COMMAND [arguments]\n"
    "\n"
    "Commands:\n"
    "  list                         the keyboards found: model, firmware version, connection\n"
    "  info [MODEL]                 one keyboard in detail (the first found, or of MODEL)\n"
    "  read                         read everything from the keyboard into its settings\n"
    "  apply                        send the active profile to the keyboard\n"
    "  profile list                 the profiles; the active one is marked *\n"
    "  profile switch NAME          make a profile the active one\n"
    "  profile new NAME             a new profile with default settings, made active\n"
    "  profile rename OLD NEW       rename a profile\n"
    "  profile delete NAME          delete a profile (not the last one)\n"
    "  profile export NAME FILE     write a profile to a file\n"
    "  profile import FILE          add the profile of a file, made active (--name to rename it)\n"
    "  macro list                   the macros and their number of steps\n"
    "  macro export NAME FILE       write a macro to a file\n"
    "  macro import FILE            add the macro of a file\n"
    "  key get [KEY]                what a key does (every key of the layer without KEY)\n"
    "  key set KEY ACTION           what a key does: A, Ctrl+C, Media:VolumeUp, Mouse:Left,\n"
    "                               Macro:NAME, Fn1, Disable, None\n"
    "  key preset NAME              a whole-layer preset: default, mac, dvorak, colemak, workman\n"
    "  perf get [KEY...]            actuation, rapid-trigger mode and distances in millimetres\n"
    "  perf set KEY... [--actuation MM] [--rapid-trigger off|on|continuous] [--rt-press MM]\n"
    "                  [--rt-release MM]\n"
    "  options get                  report rate, tick rate, debounce, tachyon mode\n"
    "  options set [--report-rate 1000|2000|4000|8000] [--tick-rate standard|high|ultra]\n"
    "              [--debounce low|medium|high] [--tachyon on|off]\n"
    "  udev-rules print             the udev rule that lets a user open the keyboards\n"
    "  udev-rules install           write it to /etc/udev/rules.d and reload udev (as root)\n"
    "\n"
    "Options:\n"
    "  --model MODEL        work on the settings of MODEL (vx20_ultra, vx20_core, vx28) with no\n"
    "                       keyboard; with --simulate, the simulated keyboard of MODEL\n"
    "  --simulate MODELS    simulated keyboards instead of real ones (comma-separated)\n"
    "  --profile NAME       the profile of key and perf (default: the active one)\n"
    "  --layer N            the layer of key get/set, 0 (standard) to 7 (default: 0)\n"
    "  --json               output for scripts\n"
    "  --trace              every report to and from a keyboard on standard error\n"
    "  -h, --help           this text;  -v, --version  the version\n"
    "\n"
    "Exit codes: 0 done, 1 failed, 2 wrong command line.\n";

// What a command needs: keyboards, the database, whether it writes it.
struct CommandNeeds
{
    bool keyboardOnly = false; // list, info: keyboards, no database
    bool needsKeyboard = false; // read, apply
    bool writes = false;
};

struct Options
{
    bool json = false;
    QString profile;
    int layer = 0;
    QStringList words;
    QCommandLineParser* parser = nullptr;
};

class Output
{
public:
    Output(QTextStream& out, bool json) : m_out(out), m_json(json) {}
    // One answer: the JSON value for scripts, the text for people.
    void Emit(const QJsonValue& json, const QString& text)
    {
        if (m_json) {
            m_out << (json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject()))
                         .toJson(QJsonDocument::Indented);
        } else {
            m_out << text;
        }
    }

private:
    QTextStream& m_out;
    bool m_json;
};

int Usage(QTextStream& err, const QString& problem)
{
    err << problem << " See \"kelvaronix-cli --help\".\n";
    return cli_exit::kUsage;
}

int Failed(QTextStream& err, const QString& problem)
{
    err << problem << '\n';
    return cli_exit::kFailed;
}

std::optional<CommandNeeds> NeedsOf(const QStringList& words)
{
    const QString command = words.value(0);
    const QString action = words.value(1);
    if (command == QLatin1String("list") || command == QLatin1String("info"))
        return CommandNeeds{true, false, false};
    if (command == QLatin1String("read"))
        return CommandNeeds{false, true, true};
    if (command == QLatin1String("apply"))
        return CommandNeeds{false, true, false};
    const bool reads = action == QLatin1String("list") || action == QLatin1String("get") ||
                       action == QLatin1String("export");
    if (command == QLatin1String("profile") || command == QLatin1String("macro") || command == QLatin1String("key") ||
        command == QLatin1String("perf") || command == QLatin1String("options"))
        return CommandNeeds{false, false, !reads};
    return std::nullopt;
}

// ---- profiles --------------------------------------------------------------------------------

int ProfileIdByName(CliSession& session, const QString& name)
{
    for (const ProfileItem& item : session.Keys().list.Items()) {
        if (item.displayName == name)
            return item.id;
    }
    bool isNumber = false;
    const int id = name.toInt(&isNumber);
    if (isNumber) {
        for (const ProfileItem& item : session.Keys().list.Items()) {
            if (item.id == id)
                return id;
        }
    }
    return 0;
}

QString ProfileNameOf(CliSession& session, int id)
{
    for (const ProfileItem& item : session.Keys().list.Items()) {
        if (item.id == id)
            return item.displayName;
    }
    return {};
}

// Sends what the change queued: with a keyboard, after learning it (or reading a new database).
int SendQueued(CliSession& session, QTextStream& err)
{
    if (!session.HasKeyboard())
        return cli_exit::kOk;
    const TaskResult prepared = session.PrepareKeyboard();
    const TaskResult sent = session.RunQueuedTasks();
    const TaskResult& failed = prepared.outcome == TaskOutcome::Failed ? prepared : sent;
    if (failed.outcome == TaskOutcome::Failed)
        return Failed(err, QStringLiteral("The keyboard did not take the change (%1); the settings have it: run "
                                          "\"kelvaronix-cli apply\" to send them again.")
                               .arg(failed.why));
    return cli_exit::kOk;
}

int ProfileCommand(CliSession& session, const Options& o, Output& output, QTextStream& err)
{
    const QString action = o.words.value(1);
    const QStringList args = o.words.mid(2);
    ProfileManager& manager = session.Keys().manager;
    ProfileList& list = session.Keys().list;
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
    if (action == QLatin1String("new")) {
        if (auto bad = needArgs(1, "new NAME"))
            return *bad;
        if (auto bad = isFree(args[0]))
            return *bad;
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
        const QString name = o.parser->isSet(QStringLiteral("name")) ? o.parser->value(QStringLiteral("name")) : content.name;
        if (auto bad = isFree(name))
            return *bad;
        ProfileImportResult result;
        const int id = manager.NewProfileFilledBy(
            name, [&](int profile) { return WriteProfileContent(session.Db(), profile, content, &result); });
        if (id <= 0)
            return Failed(err, QStringLiteral("The settings did not take the profile of %1.").arg(args[0]));
        if (result.droppedKeys > 0)
            err << result.droppedKeys << " keys of the file are not on this keyboard and were left out.\n";
        return SendQueued(session, err);
    }
    return Usage(err, QStringLiteral("profile takes list, switch, new, rename, delete, export or import."));
}

// ---- macros ----------------------------------------------------------------------------------

int MacroIdByName(CliSession& session, const QString& name)
{
    for (const MacroRecord& macro : session.Macros().book.LoadList()) {
        if (macro.name == name)
            return macro.macroId;
    }
    return 0;
}

int MacroCommand(CliSession& session, const Options& o, Output& output, QTextStream& err)
{
    const QString action = o.words.value(1);
    const QStringList args = o.words.mid(2);
    MacroBook& book = session.Macros().book;
    if (action == QLatin1String("list") && args.isEmpty()) {
        QJsonArray json;
        QString text;
        for (const MacroRecord& macro : book.LoadList()) {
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
        if (!change.done) {
            const QString why = change.message.isEmpty() ? QStringLiteral("not a macro file, or no room for it")
                                                         : change.message.trimmed();
            return Failed(err, QStringLiteral("Cannot import %1: %2.").arg(args[0], why));
        }
        return SendQueued(session, err);
    }
    return Usage(err, QStringLiteral("Use: macro list | macro export NAME FILE | macro import FILE."));
}

// ---- keys ------------------------------------------------------------------------------------

// The profile of --profile, else the active one; 0 with the reason told.
int ChosenProfile(CliSession& session, const Options& o, QTextStream& err)
{
    if (o.profile.isEmpty())
        return session.Keys().list.SelectedId();
    const int id = ProfileIdByName(session, o.profile);
    if (id <= 0)
        Failed(err, QStringLiteral("No profile \"%1\"; \"kelvaronix-cli profile list\" shows them.").arg(o.profile));
    return id;
}

int KeyCommand(CliSession& session, const Options& o, Output& output, QTextStream& err)
{
    const QString action = o.words.value(1);
    const QStringList args = o.words.mid(2);
    KeyboardDB& db = session.Db();
    if (action == QLatin1String("preset")) {
        const struct
        {
            const char* name;
            int code;
        } presets[] = {{"default", key_preset::kDefault}, {"mac", key_preset::kMacModifiers},
                       {"dvorak", key_preset::kDvorak},   {"colemak", key_preset::kColemak},
                       {"workman", key_preset::kWorkman}};
        for (const auto& preset : presets) {
            if (args.size() == 1 && args[0].compare(QLatin1String(preset.name), Qt::CaseInsensitive) == 0) {
                session.Keys().editor.ChoosePreset(preset.code);
                return SendQueued(session, err);
            }
        }
        return Usage(err, QStringLiteral("Use: key preset default|mac|dvorak|colemak|workman."));
    }
    if (action != QLatin1String("get") && action != QLatin1String("set"))
        return Usage(err, QStringLiteral("key takes get, set or preset."));
    if (action == QLatin1String("set") && args.size() != 2)
        return Usage(err, QStringLiteral("Use: key set [--profile P] --layer L KEY ACTION."));
    if (action == QLatin1String("get") && args.size() > 1)
        return Usage(err, QStringLiteral("Use: key get [--profile P] --layer L [KEY]."));
    std::optional<int> keyCode;
    if (!args.isEmpty()) {
        keyCode = ParseKeyName(args[0]);
        if (!keyCode)
            return Usage(err, QStringLiteral("\"%1\" is no key name (for example A, F1, CapsLock, LeftShift).").arg(args[0]));
    }
    const int profile = ChosenProfile(session, o, err);
    if (profile <= 0)
        return cli_exit::kFailed;
    const auto macroName = [&db](int id) {
        MacroRecord macro;
        return db.GetMacro(id, macro) ? macro.name : QString();
    };

    if (action == QLatin1String("get")) {
        std::vector<KeyAssignmentRecord> rows;
        if (keyCode) {
            KeyAssignmentRecord row;
            if (!db.GetKeyAssignment(profile, o.layer, *keyCode, row))
                return Failed(err, QStringLiteral("This keyboard has no key %1.").arg(args[0]));
            rows.push_back(row);
        } else {
            db.ListKeyAssignments(profile, o.layer, rows);
        }
        QJsonArray json;
        QString text;
        for (const KeyAssignmentRecord& row : rows) {
            const QString actionText = KeyActionText({row.macroType, row.macroValue, row.macroValue2, row.macroValue3}, macroName);
            json.append(QJsonObject{{QStringLiteral("key"), KeyNameText(row.keyCode)},
                                    {QStringLiteral("layer"), o.layer},
                                    {QStringLiteral("action"), actionText}});
            text += keyCode ? actionText + QLatin1Char('\n') : KeyNameText(row.keyCode) + QLatin1Char('\t') + actionText + QLatin1Char('\n');
        }
        output.Emit(keyCode ? QJsonValue(json.first()) : QJsonValue(json), text);
        return cli_exit::kOk;
    }

    QString problem;
    std::optional<ParsedKeyAction> parsed = ParseKeyAction(args[1], &problem);
    if (!parsed)
        return Usage(err, problem);
    if (!parsed->macroName.isEmpty()) {
        parsed->values.macroValue = MacroIdByName(session, parsed->macroName);
        if (parsed->values.macroValue <= 0)
            return Failed(err, QStringLiteral("No macro \"%1\"; \"kelvaronix-cli macro list\" shows them.").arg(parsed->macroName));
    } else if (parsed->values.macroType == assignment_kind::kMacro) {
        MacroRecord macro;
        if (!db.GetMacro(parsed->values.macroValue, macro))
            return Failed(err, QStringLiteral("No macro %1; \"kelvaronix-cli macro list\" shows them.").arg(args[1]));
    }
    KeyAssignmentRecord row;
    if (!db.GetKeyAssignment(profile, o.layer, *keyCode, row))
        return Failed(err, QStringLiteral("This keyboard has no key %1.").arg(args[0]));
    row.macroType = parsed->values.macroType;
    row.macroValue = parsed->values.macroValue;
    row.macroValue2 = parsed->values.macroValue2;
    row.macroValue3 = parsed->values.macroValue3;
    row.macroDesc = KeyActionLabel(parsed->values, row.macroType == assignment_kind::kMacro
                                                       ? db.CountMacroEvents(row.macroValue)
                                                       : 0);
    if (!db.UpdateKeyAssignment(row))
        return Failed(err, QStringLiteral("The settings did not take the change; check the data folder."));
    // The keyboard holds the active profile's tables only.
    if (profile == session.Keys().list.SelectedId())
        session.QueueTask(Task(DeviceTask::SendKeyAssignments, TaskArgs{.profile = profile, .layer = o.layer}));
    return SendQueued(session, err);
}

// ---- performance and options ------------------------------------------------------------------

constexpr int kRapidTriggerBits = 0x0F;
constexpr const char* kRapidTriggerWords[] = {"off", "on", "continuous"};

QString RapidTriggerWord(int keyMode)
{
    const int mode = keyMode & kRapidTriggerBits;
    return mode < static_cast<int>(std::size(kRapidTriggerWords)) ? QLatin1String(kRapidTriggerWords[mode])
                                                                  : QString::number(mode);
}

std::optional<int> RapidTriggerMode(const QString& word)
{
    for (int mode = 0; mode < static_cast<int>(std::size(kRapidTriggerWords)); ++mode) {
        if (word.compare(QLatin1String(kRapidTriggerWords[mode]), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return std::nullopt;
}

int PerfCommand(CliSession& session, const Options& o, Output& output, QTextStream& err)
{
    const QString action = o.words.value(1);
    const QStringList args = o.words.mid(2);
    if (action != QLatin1String("get") && action != QLatin1String("set"))
        return Usage(err, QStringLiteral("perf takes get or set."));
    std::vector<int> keys;
    for (const QString& name : args) {
        const std::optional<int> code = ParseKeyName(name);
        if (!code)
            return Usage(err, QStringLiteral("\"%1\" is no key name (for example A, F1, CapsLock).").arg(name));
        keys.push_back(*code);
    }
    const int profile = ChosenProfile(session, o, err);
    if (profile <= 0)
        return cli_exit::kFailed;
    const int scale = std::max(1, PrecisionScale(PrecisionForModel(session.Model().modelId)));
    std::vector<KeyPerfRecord> rows;
    session.Db().ListKeyPerf(profile, rows);
    const auto wanted = [&keys](int code) { return keys.empty() || std::find(keys.begin(), keys.end(), code) != keys.end(); };

    if (action == QLatin1String("get")) {
        QJsonArray json;
        QString text;
        for (const KeyPerfRecord& row : rows) {
            if (!wanted(row.keyCode))
                continue;
            const auto mm = [scale](int steps) { return steps * scale / 100.0; };
            const QString rapidTrigger = RapidTriggerWord(row.keyMode);
            json.append(QJsonObject{{QStringLiteral("key"), KeyNameText(row.keyCode)},
                                    {QStringLiteral("actuation_mm"), mm(row.keyActuation)},
                                    {QStringLiteral("rapid_trigger"), rapidTrigger},
                                    {QStringLiteral("rt_press_mm"), mm(row.rtPress)},
                                    {QStringLiteral("rt_release_mm"), mm(row.rtRelease)}});
            text += QStringLiteral("%1\tactuation %2\trapid-trigger %3\trt-press %4\trt-release %5\n")
                        .arg(KeyNameText(row.keyCode), MillimetreText(row.keyActuation, scale), rapidTrigger,
                             MillimetreText(row.rtPress, scale), MillimetreText(row.rtRelease, scale));
        }
        output.Emit(json, text);
        return cli_exit::kOk;
    }

    if (keys.empty())
        return Usage(err, QStringLiteral("Use: perf set KEY... [--actuation MM] [--rapid-trigger off|on|continuous] "
                                         "[--rt-press MM] [--rt-release MM]."));
    struct Field
    {
        const char* option;
        int KeyPerfRecord::*value;
        std::optional<int> steps;
    };
    Field fields[] = {{"actuation", &KeyPerfRecord::keyActuation, {}},
                      {"rt-press", &KeyPerfRecord::rtPress, {}},
                      {"rt-release", &KeyPerfRecord::rtRelease, {}}};
    bool any = false;
    for (Field& field : fields) {
        const QString option = QLatin1String(field.option);
        if (!o.parser->isSet(option))
            continue;
        bool ok = false;
        const double mm = o.parser->value(option).toDouble(&ok);
        if (!ok || mm <= 0 || mm > 10)
            return Usage(err, QStringLiteral("--%1 takes millimetres, for example 1.2.").arg(option));
        field.steps = static_cast<int>(std::lround(mm * 100.0 / scale));
        any = true;
    }
    std::optional<int> rapidTrigger;
    if (o.parser->isSet(QStringLiteral("rapid-trigger"))) {
        rapidTrigger = RapidTriggerMode(o.parser->value(QStringLiteral("rapid-trigger")));
        if (!rapidTrigger)
            return Usage(err, QStringLiteral("--rapid-trigger takes off, on or continuous."));
        any = true;
    }
    if (!any)
        return Usage(err, QStringLiteral("perf set needs --actuation, --rapid-trigger, --rt-press or --rt-release."));
    std::vector<KeyPerfRecord> changed;
    for (const int code : keys) {
        const auto row = std::find_if(rows.begin(), rows.end(), [code](const KeyPerfRecord& r) { return r.keyCode == code; });
        if (row == rows.end())
            return Failed(err, QStringLiteral("This keyboard has no key %1.").arg(KeyNameText(code)));
        KeyPerfRecord next = *row;
        for (const Field& field : fields) {
            if (field.steps)
                next.*field.value = *field.steps;
        }
        // The low four bits are the rapid-trigger mode; the high ones belong to a key pair.
        if (rapidTrigger)
            next.keyMode = (next.keyMode & ~kRapidTriggerBits) | *rapidTrigger;
        changed.push_back(ClampedRow(next));
    }
    if (!session.Db().UpdateKeyPerf(changed))
        return Failed(err, QStringLiteral("The settings did not take the change; check the data folder."));
    if (profile == session.Keys().list.SelectedId())
        session.QueueTask(Task(DeviceTask::SendKeyPerformance,
                               TaskArgs{profile, 0, 0, session.Performance().state.currentBank.load()}));
    return SendQueued(session, err);
}

// The device options as a user names them; the stored number of each choice is what the
// keyboard's settings block carries, and a number outside its list would spill into the next field.
struct OptionChoice
{
    const char* word;
    int stored;
};
struct DeviceOption
{
    const char* option;
    const char* key;
    const char* jsonKey;
    std::vector<OptionChoice> choices;
};

const std::vector<DeviceOption>& DeviceOptions()
{
    static const std::vector<DeviceOption> options = {
        {"report-rate", perf_key::kReportRate, "report_rate", {{"1000", 1}, {"2000", 2}, {"4000", 3}, {"8000", 4}}},
        {"tick-rate", perf_key::kTickRate, "tick_rate", {{"standard", 0}, {"high", 1}, {"ultra", 2}}},
        {"debounce", perf_key::kDebounce, "debounce", {{"low", 0}, {"medium", 1}, {"high", 2}}},
        {"tachyon", perf_key::kTachyon, "tachyon", {{"off", 0}, {"on", 1}}},
    };
    return options;
}

// The word of a stored value; the number itself when the settings hold one that is not a choice.
QString OptionWord(const DeviceOption& option, int stored)
{
    for (const OptionChoice& choice : option.choices) {
        if (choice.stored == stored)
            return QLatin1String(choice.word);
    }
    return QString::number(stored);
}

std::optional<int> OptionValue(const DeviceOption& option, const QString& given)
{
    for (const OptionChoice& choice : option.choices) {
        if (given.compare(QLatin1String(choice.word), Qt::CaseInsensitive) == 0)
            return choice.stored;
    }
    return std::nullopt;
}

QString OptionWords(const DeviceOption& option)
{
    QStringList words;
    for (const OptionChoice& choice : option.choices)
        words << QLatin1String(choice.word);
    return words.join(QLatin1String(", "));
}

int OptionsCommand(CliSession& session, const Options& o, Output& output, QTextStream& err)
{
    const QString action = o.words.value(1);
    KeyboardDB& db = session.Db();
    if (action == QLatin1String("get") && o.words.size() == 2) {
        QJsonObject json;
        QString text;
        for (const DeviceOption& option : DeviceOptions()) {
            const QString word = OptionWord(option, db.GetConfigNumber(0, QLatin1String(option.key)));
            json.insert(QLatin1String(option.jsonKey), word);
            text += QStringLiteral("%1\t%2\n").arg(QLatin1String(option.option), word);
        }
        output.Emit(json, text);
        return cli_exit::kOk;
    }
    if (action != QLatin1String("set") || o.words.size() != 2)
        return Usage(err, QStringLiteral("Use: options get | options set [--report-rate HZ] [--tick-rate LEVEL] "
                                         "[--debounce LEVEL] [--tachyon on|off]."));
    // Every value is checked before any is stored: a bad one changes nothing.
    std::vector<std::pair<const DeviceOption*, int>> changes;
    for (const DeviceOption& option : DeviceOptions()) {
        const QString name = QLatin1String(option.option);
        if (!o.parser->isSet(name))
            continue;
        const std::optional<int> value = OptionValue(option, o.parser->value(name));
        if (!value)
            return Usage(err, QStringLiteral("--%1 takes %2.").arg(name, OptionWords(option)));
        changes.emplace_back(&option, *value);
    }
    if (changes.empty())
        return Usage(err, QStringLiteral("options set needs --report-rate, --tick-rate, --debounce or --tachyon."));
    for (const auto& [option, value] : changes) {
        if (!db.SetConfig(0, QLatin1String(option->key), value))
            return Failed(err, QStringLiteral("The settings did not take the change; check the data folder."));
    }
    session.QueueTask(Task(DeviceTask::SendDeviceOptions, TaskArgs{.profile = session.Keys().list.SelectedId()}));
    return SendQueued(session, err);
}

int SessionCommand(CliSession& session, const Options& o, Output& output, QTextStream& err)
{
    const QString command = o.words.front();
    if (command == QLatin1String("read")) {
        const TaskResult read = session.ReadEverything();
        if (read.outcome == TaskOutcome::Failed)
            return Failed(err, QStringLiteral("Reading the keyboard failed (%1); plug it in again and repeat.").arg(read.why));
        output.Emit(QJsonObject{{QStringLiteral("model"), session.Model().modelKey}, {QStringLiteral("read"), true}},
                    QStringLiteral("Read the %1 into its settings.\n").arg(session.Model().displayName));
        return cli_exit::kOk;
    }
    if (!session.LoadProfiles()) {
        if (!session.HasKeyboard())
            return Failed(err, QStringLiteral("The settings of %1 are empty; run \"kelvaronix-cli read\" with the keyboard "
                                              "connected first.").arg(session.Model().displayName));
        const TaskResult read = session.ReadEverything();
        if (read.outcome == TaskOutcome::Failed || !session.LoadProfiles())
            return Failed(err, QStringLiteral("Reading the keyboard failed; plug it in again and repeat."));
    }
    if (command == QLatin1String("apply")) {
        session.QueueTask(Task(DeviceTask::ApplyProfile, TaskArgs{.profile = session.Keys().list.SelectedId()}));
        return SendQueued(session, err);
    }
    if (command == QLatin1String("profile"))
        return ProfileCommand(session, o, output, err);
    if (command == QLatin1String("macro"))
        return MacroCommand(session, o, output, err);
    if (command == QLatin1String("key"))
        return KeyCommand(session, o, output, err);
    if (command == QLatin1String("perf"))
        return PerfCommand(session, o, output, err);
    return OptionsCommand(session, o, output, err);
}

} // namespace

QString CliHelpText()
{
    return QString::fromLatin1(kHelp);
}

int RunCli(const QStringList& arguments, CliEnvironment& env, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const auto valued = [&parser](const char* name, const char* value) {
        parser.addOption(QCommandLineOption(QLatin1String(name), QString(), QLatin1String(value)));
    };
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("v"), QStringLiteral("version")}));
    parser.addOption(QCommandLineOption(QStringLiteral("trace")));
    parser.addOption(QCommandLineOption(QStringLiteral("json")));
    for (const char* name : {"simulate", "model", "profile", "layer", "name", "actuation", "rapid-trigger", "rt-press", "rt-release",
                             "report-rate", "tick-rate", "debounce", "tachyon"})
        valued(name, "value");
    if (!parser.parse(arguments))
        return Usage(err, parser.errorText() + QLatin1Char('.'));
    if (parser.isSet(QStringLiteral("help"))) {
        out << kHelp;
        return cli_exit::kOk;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << "kelvaronix-cli " << KX_VERSION_TEXT << '\n';
        return cli_exit::kOk;
    }

    Options o;
    o.parser = &parser;
    o.words = parser.positionalArguments();
    o.json = parser.isSet(QStringLiteral("json"));
    o.profile = parser.value(QStringLiteral("profile"));
    if (parser.isSet(QStringLiteral("layer"))) {
        bool ok = false;
        o.layer = parser.value(QStringLiteral("layer")).toInt(&ok);
        if (!ok || o.layer < 0 || o.layer >= key_table::kLayerCount)
            return Usage(err, QStringLiteral("--layer takes 0 (the standard layer) to %1.").arg(key_table::kLayerCount - 1));
    }
    if (o.words.isEmpty())
        return Usage(err, QStringLiteral("No command given."));
    const QString command = o.words.front();
    Output output(out, o.json);

    if (command == QLatin1String("udev-rules")) {
        const QString action = o.words.value(1);
        if (action == QLatin1String("print") && o.words.size() == 2)
            return PrintUdevRules(out);
        if (action == QLatin1String("install") && o.words.size() == 2) {
            return InstallUdevRules(QString::fromLatin1(kUdevRulesPath),
                                    {{QStringLiteral("udevadm"), QStringLiteral("control"), QStringLiteral("--reload-rules")},
                                     {QStringLiteral("udevadm"), QStringLiteral("trigger")}},
                                    out, err);
        }
        return Usage(err, QStringLiteral("udev-rules takes \"print\" or \"install\"."));
    }
    const std::optional<CommandNeeds> needs = NeedsOf(o.words);
    if (!needs)
        return Usage(err, QStringLiteral("Unknown command \"%1\".").arg(o.words.join(QLatin1Char(' '))));

    const bool simulated = parser.isSet(QStringLiteral("simulate"));
    const QString model = parser.value(QStringLiteral("model"));
    const bool databaseOnly = !simulated && !model.isEmpty() && !needs->keyboardOnly;
    if (databaseOnly && needs->needsKeyboard)
        return Usage(err, QStringLiteral("\"%1\" needs a keyboard; leave out --model.").arg(command));

    // The window program holds the keyboards (hidraw gives every open handle each answer) and the
    // settings database: real keyboards, and any change to the database, wait until it ends.
    if ((!simulated && !databaseOnly) || needs->writes) {
        if (const int refused = RefuseWhileWindowProgramRuns(env.productName, env.lockFolder, err); refused != cli_exit::kOk)
            return refused;
    }

    std::unique_ptr<Simulator> ownSimulator;
    std::unique_ptr<HidapiTransport> hidapi;
    HidTransport* transport = nullptr;
    if (simulated) {
        const std::optional<std::vector<int>> models = Simulator::ParseModelList(parser.value(QStringLiteral("simulate")));
        if (!models)
            return Usage(err, QStringLiteral("Unknown simulated model in \"%1\" (vx20_ultra, vx20_core, vx28).")
                                  .arg(parser.value(QStringLiteral("simulate"))));
        Simulator* simulator = env.simulator;
        if (simulator == nullptr) {
            ownSimulator = std::make_unique<Simulator>(env.clock, SimTiming{}, env.programFolder, *models);
            ownSimulator->PlugAll();
            simulator = ownSimulator.get();
        }
        transport = &simulator->Transport();
    } else if (!databaseOnly) {
        if (env.keyboards == nullptr) {
            hidapi = std::make_unique<HidapiTransport>();
            transport = hidapi.get();
        } else {
            transport = env.keyboards;
        }
    }
    std::unique_ptr<TracingTransport> traced;
    if (transport != nullptr && parser.isSet(QStringLiteral("trace"))) {
        traced = std::make_unique<TracingTransport>(*transport, env.clock, [&err](const QString& line) {
            err << line << '\n';
            err.flush();
        });
        transport = traced.get();
    }

    if (needs->keyboardOnly) {
        if (transport == nullptr)
            return Usage(err, QStringLiteral("\"%1\" looks at keyboards; leave out --model.").arg(command));
        if (command == QLatin1String("list"))
            return o.words.size() == 1 ? ListKeyboards(*transport, env.clock, out, err, o.json)
                                       : Usage(err, QStringLiteral("list takes no arguments."));
        return o.words.size() <= 2 ? ShowKeyboardInfo(*transport, env.clock, o.words.value(1), out, err, o.json)
                                   : Usage(err, QStringLiteral("Use: info [MODEL]."));
    }

    CliSession session(env.clock, transport, env.programFolder, env.dataFolder);
    if (!session.Open(model, err))
        return cli_exit::kFailed;
    return SessionCommand(session, o, output, err);
}

} // namespace kx
