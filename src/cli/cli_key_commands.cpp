// The key, switch performance and device option commands.
#include "cli/cli_command_kit.h"
#include "cli/cli_session.h"
#include "cli/key_action_text.h"
#include "features/keys/key_presets.h"
#include "features/keys/key_tasks.h"
#include "features/performance/perf_config_keys.h"
#include "features/performance/perf_precision.h"
#include "features/performance/perf_rows.h"
#include "features/performance/performance_tasks.h"
#include "keyboard/key_name.h"
#include "protocol/key_table_codec.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <optional>
#include <vector>

namespace kx::cli {

namespace {

// Masks the low four bits of keyMode; the word list is indexed by that number.
constexpr int kRapidTriggerBits = 0x0F;
constexpr const char* kRapidTriggerWords[] = {"off", "on", "continuous"};

// keyMode 0x21 gives mode 1, "on"; keyMode 0x05 gives mode 5, past the list, printed as "5".
QString RapidTriggerWord(int keyMode)
{
    const int mode = keyMode & kRapidTriggerBits;
    return mode < static_cast<int>(std::size(kRapidTriggerWords)) ? QLatin1String(kRapidTriggerWords[mode])
                                                                  : QString::number(mode);
}

// Case-insensitive; the index of the word is the mode, so "Continuous" gives 2 and an unknown word
// gives nullopt.
std::optional<int> RapidTriggerMode(const QString& word)
{
    for (int mode = 0; mode < static_cast<int>(std::size(kRapidTriggerWords)); ++mode) {
        if (word.compare(QLatin1String(kRapidTriggerWords[mode]), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return std::nullopt;
}

// The device options as a user names them; the stored number of each choice is what the
// keyboard's settings block carries, and a number outside its list would spill into the next field.
struct OptionChoice
{
    // Word the user types and the output shows.
    const char* word;
    // Number the settings store for that word.
    int stored;
};
struct DeviceOption
{
    // Command-line option name, also the label in the text output.
    const char* option;
    // Config key in the keyboard database.
    const char* key;
    // Key of this option in the JSON output.
    const char* jsonKey;
    std::vector<OptionChoice> choices;
};

// Built once, on the first call, as a function-local static.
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

// Matches words only, case-insensitively: "ULTRA" for tick-rate gives 2, but "3" for report-rate
// matches no word and gives nullopt.
std::optional<int> OptionValue(const DeviceOption& option, const QString& given)
{
    for (const OptionChoice& choice : option.choices) {
        if (given.compare(QLatin1String(choice.word), Qt::CaseInsensitive) == 0)
            return choice.stored;
    }
    return std::nullopt;
}

// The choice words for a usage message, for example "off, on" for tachyon.
QString OptionWords(const DeviceOption& option)
{
    QStringList words;
    for (const OptionChoice& choice : option.choices)
        words << QLatin1String(choice.word);
    return words.join(QLatin1String(", "));
}

} // namespace

// The second word picks preset, get or set; the words after it are the arguments. Argument counts
// and key names are checked before any profile is chosen.
int KeyCommand(CommandSession& session, const Options& o, Output& output, QTextStream& err)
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
            // Takes exactly one argument, matched case-insensitively; anything else leaves the
            // loop and ends in the usage text.
            if (args.size() == 1 && args[0].compare(QLatin1String(preset.name), Qt::CaseInsensitive) == 0) {
                // Only the preset is chosen here; the exit code comes from SendQueued.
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
        // Parsed for get and set alike; set always has it, since set demands two arguments.
        keyCode = ParseKeyName(args[0]);
        if (!keyCode)
            return Usage(err, QStringLiteral("\"%1\" is no key name (for example A, F1, CapsLock, LeftShift).").arg(args[0]));
    }
    // A result of zero or below ends the command with kFailed.
    const int profile = ChosenProfile(session, o, err);
    if (profile <= 0)
        return cli_exit::kFailed;
    // Gives an empty name for an id with no macro; KeyActionText receives it as the name lookup.
    const auto macroName = [&db](int id) {
        MacroRecord macro;
        return db.GetMacro(id, macro) ? macro.name : QString();
    };

    if (action == QLatin1String("get")) {
        std::vector<KeyAssignmentRecord> rows;
        // A named key without a row on this layer counts as a key the keyboard lacks; no key lists
        // every row of the layer.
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
            // A single key prints only its action; the whole layer prints key name, tab, action.
            text += keyCode ? actionText + QLatin1Char('\n') : KeyNameText(row.keyCode) + QLatin1Char('\t') + actionText + QLatin1Char('\n');
        }
        // A single key is emitted as one JSON object, the layer as an array.
        output.Emit(keyCode ? QJsonValue(json.first()) : QJsonValue(json), text);
        return cli_exit::kOk;
    }

    QString problem;
    // On failure ParseKeyAction fills problem, which becomes the usage message.
    std::optional<ParsedKeyAction> parsed = ParseKeyAction(args[1], &problem);
    if (!parsed)
        return Usage(err, problem);
    // A macro given by name is turned into its id; a macro given by number must already exist in
    // the database.
    if (!parsed->macroName.isEmpty()) {
        parsed->values.macroValue = MacroIdByName(session, parsed->macroName);
        if (parsed->values.macroValue <= 0)
            return Failed(err, QStringLiteral("No macro \"%1\"; \"kelvaronix-cli macro list\" shows them.").arg(parsed->macroName));
    } else if (parsed->values.macroType == assignment_kind::kMacro) {
        MacroRecord macro;
        if (!db.GetMacro(parsed->values.macroValue, macro))
            return Failed(err, QStringLiteral("No macro %1; \"kelvaronix-cli macro list\" shows them.").arg(args[1]));
    }
    // The stored row is read first so that only the four action values and the label change.
    KeyAssignmentRecord row;
    if (!db.GetKeyAssignment(profile, o.layer, *keyCode, row))
        return Failed(err, QStringLiteral("This keyboard has no key %1.").arg(args[0]));
    row.macroType = parsed->values.macroType;
    row.macroValue = parsed->values.macroValue;
    row.macroValue2 = parsed->values.macroValue2;
    row.macroValue3 = parsed->values.macroValue3;
    // The label counts a macro's events; other actions pass 0.
    row.macroDesc = KeyActionLabel(parsed->values, row.macroType == assignment_kind::kMacro
                                                       ? db.CountMacroEvents(row.macroValue)
                                                       : 0);
    if (!db.UpdateKeyAssignment(row))
        return Failed(err, QStringLiteral("The settings did not take the change; check the data folder."));
    // The keyboard holds the active profile's tables only.
    if (profile == session.Keys().list.SelectedId())
        session.QueueTask(Task(KeyTask::SendKeyAssignments, TaskArgs{.profile = profile, .layer = o.layer}));
    return SendQueued(session, err);
}

// Key names, profile and precision scale are settled first; get prints, set validates every option
// before building any row.
int PerfCommand(CommandSession& session, const Options& o, Output& output, QTextStream& err)
{
    const QString action = o.words.value(1);
    const QStringList args = o.words.mid(2);
    if (action != QLatin1String("get") && action != QLatin1String("set"))
        return Usage(err, QStringLiteral("perf takes get or set."));
    // Every argument must be a key name; a bad one is a usage error for get as well as set.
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
    // Clamped to at least 1 because set divides by it. Steps convert as steps × scale / 100 mm:
    // scale 1 turns 120 steps into 1.2 mm, scale 10 turns 12 steps into 1.2 mm.
    const int scale = std::max(1, PrecisionScale(PrecisionForModel(session.Model().modelId)));
    std::vector<KeyPerfRecord> rows;
    session.Db().ListKeyPerf(profile, rows);
    // No keys named means every key.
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
    // Pairs an option with the row member it sets; steps stays empty unless the option was given.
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
        // Accepts 0 < mm ≤ 10; text that does not parse, zero, negatives and larger values are
        // usage errors.
        if (!ok || mm <= 0 || mm > 10)
            return Usage(err, QStringLiteral("--%1 takes millimetres, for example 1.2.").arg(option));
        // Rounded to the nearest step: 1.25 mm at scale 10 gives 12.5, and lround rounds it away
        // from zero to 13.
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
    // A key without a row stops the command before UpdateKeyPerf, so nothing is stored.
    for (const int code : keys) {
        const auto row = std::find_if(rows.begin(), rows.end(), [code](const KeyPerfRecord& r) { return r.keyCode == code; });
        if (row == rows.end())
            return Failed(err, QStringLiteral("This keyboard has no key %1.").arg(KeyNameText(code)));
        // A copy of the stored row; only the options given overwrite it.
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
    // All changed rows go to the database in one call.
    if (!session.Db().UpdateKeyPerf(changed))
        return Failed(err, QStringLiteral("The settings did not take the change; check the data folder."));
    // Queued only for the active profile, with the performance state's current bank.
    if (profile == session.Keys().list.SelectedId())
        session.QueueTask(Task(PerformanceTask::SendKeyPerformance,
                               TaskArgs{profile, 0, 0, session.Performance().state.currentBank.load()}));
    return SendQueued(session, err);
}

// get takes no further words and shows every option; set stores the options given and queues the
// device options for the selected profile.
int OptionsCommand(CommandSession& session, const Options& o, Output& output, QTextStream& err)
{
    const QString action = o.words.value(1);
    KeyboardDB& db = session.Db();
    if (action == QLatin1String("get") && o.words.size() == 2) {
        QJsonObject json;
        QString text;
        for (const DeviceOption& option : DeviceOptions()) {
            // Reads each option with 0 as the first argument; a stored number outside the choices
            // shows as the number.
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
    // Stops at the first SetConfig that fails; options stored before it stay stored.
    for (const auto& [option, value] : changes) {
        if (!db.SetConfig(0, QLatin1String(option->key), value))
            return Failed(err, QStringLiteral("The settings did not take the change; check the data folder."));
    }
    // Queued for the selected profile whatever profile option was given.
    session.QueueTask(Task(PerformanceTask::SendDeviceOptions, TaskArgs{.profile = session.Keys().list.SelectedId()}));
    return SendQueued(session, err);
}

} // namespace kx::cli
