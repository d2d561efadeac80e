// The whole-session test's operations.
#include "sessions/session_steps.h"

#include "features/advanced/advanced_key_draft.h"
#include "features/advanced/advanced_key_list.h"
#include "features/core/whole_keyboard_tasks.h"
#include "features/keys/key_presets.h"
#include "features/keys/key_value_lists.h"
#include "features/lighting/colour_schemes.h"
#include "features/lighting/key_colours.h"
#include "features/lighting/light_page_rules.h"
#include "features/lighting/light_rows.h"
#include "features/lighting/lighting_tasks.h"
#include "features/performance/key_perf_edits.h"
#include "features/performance/perf_page_rules.h"
#include "features/performance/perf_presets.h"
#include "features/performance/performance_tasks.h"
#include "features/profile_files/profile_file.h"
#include "keyboard/key_chooser.h"
#include "protocol/key_action.h"
#include "protocol/light_settings_codec.h"
#include "store/default_config.h"
#include "sessions/session_rig.h"

#include <QStringList>
#include <sstream>

namespace kx {

namespace {

// Layers run from 0 to 7; DrawStep's layer choice picks among these, and every layered step passes
// the layer as its first value.
constexpr int kLayers = 8;
// The "bank" step's second value is drawn from 0 to 3 and handed to SwitchOnKeyboard with the
// layer.
constexpr int kBanks = 4;
// Keys whose actions a step gives: letters, digits, modifiers and a few more.
constexpr int kChoiceKeys[] = {0x04, 0x05, 0x06, 0x07, 0x08, 0x14, 0x1A, 0x1E, 0x1F, 0x28,
                               0x2C, 0x39, 0x3A, 0x4F, 0xE0, 0xE1, 0xE2, 0xE3};
// Three of the six entries are zero, so half of the drawn remaps carry no modifier bits; the drawn
// value becomes ComposeKeyChoice's second argument.
constexpr int kModifierBits[] = {0, 0, 0, 0x01, 0x02, 0x05};
// Model ids the "model" step may switch to; drawing the current model again is allowed.
constexpr int kModels[] = {101, 102, 103};
// Preset ids run from 201 to 207; RunStep skips an id that FindPerfPreset does not know.
constexpr int kFirstPerfPreset = 201;
constexpr int kPerfPresets = 7;
constexpr int kPresets[] = {key_preset::kDefault, key_preset::kMacModifiers, key_preset::kDvorak,
                            key_preset::kColemak, key_preset::kWorkman};

// The index drawn from kWeights selects a kind here, so the two lists must stay the same length
// and in the same order. Both hold 37 entries and the weights sum to 87, so "remap" (weight 8)
// comes up in about 9% of draws. ParseStep accepts only these names.
const std::vector<std::string> kKinds = {
    "remap",   "media",   "mouse",      "macrokey",      "reset",      "resetall",    "preset",
    "dks",     "mt",      "tgl",        "rs",            "socd",       "oks",         "advedit",
    "advdel",  "macronew", "macrosave", "macrodel",      "perf",       "bank",        "profilenew",
    "profileswitch", "profiledel", "profilerename", "profilecopy", "replug", "unplugmid",
    "lightmode", "lightswitch", "light", "paint", "options", "macrocopy", "perfpreset", "factoryreset",
    "model", "scheme",
};

// How often each kind is drawn (same order).
const std::vector<int> kWeights = {8, 2, 2, 3, 3, 1, 1, 4, 3, 3, 3, 3, 2, 2, 3, 2, 2, 2, 5, 4, 1, 2, 1, 1, 1, 2, 2,
                                   3, 1, 3, 3, 2, 1, 2, 1, 1, 2};

// Returns 0 without drawing when count is zero or less, because a distribution over 0..-1 is not
// valid. Such a call consumes no random number, so every later draw from the seed shifts.
int Pick(std::mt19937& random, int count)
{
    return count <= 0 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(random);
}

// N comes from the array type, so the index always falls inside the array.
template <typename T, std::size_t N> int PickOf(std::mt19937& random, const T (&values)[N])
{
    return static_cast<int>(values[Pick(random, static_cast<int>(N))]);
}

// The current model's layout; it changes after a "model" step, so the same step can hit other keys
// after a switch.
std::vector<int> LayoutKeys(SessionRig& rig)
{
    return rig.keyPicture.KeyCodes();
}

// The index wraps around the layout, e.g. 205 on a 100-key layout gives keys[5]. An empty layout
// gives key code 0.
int KeyAt(SessionRig& rig, int index)
{
    const std::vector<int> keys = LayoutKeys(rig);
    return keys.empty() ? 0 : keys[static_cast<std::size_t>(index) % keys.size()];
}

// The dispatcher is flushed right after the layer change, so whatever the selection queued is
// handled before the step's edit lands on that layer.
void OnLayer(SessionRig& rig, int layer)
{
    rig.keyProfiles.editor.SelectLayer(layer);
    rig.dispatcher.Flush();
}

// The step's index wraps over the list, so a value from 0 to 15 also fits shorter lists, e.g. 12
// on a 5-item list picks item 2. An empty category changes nothing.
void ChooseValue(SessionRig& rig, int layer, int key, KeyCategory category, int index)
{
    OnLayer(rig, layer);
    const std::vector<KeyValueItem> items = rig.keyProfiles.editor.ValueList(category);
    if (!items.empty())
        rig.keyProfiles.editor.AssignFromValueList(key, category, items[static_cast<std::size_t>(index) % items.size()]);
}

// The advanced-key editor's OK, as the advanced-key page gives it.
void AcceptDraft(SessionRig& rig, int layer, const AdvancedKeyDraft& draft, int editId)
{
    // A draft that CheckDraft rejects is dropped without a trace, the same as a refused OK on the
    // page.
    if (CheckDraft(draft) != DraftProblem::None)
        return;
    const int profile = rig.PageProfile();
    // editId 0 stores a new entry, a macro id rewrites that one; a non-positive result leaves the
    // key unassigned.
    const int id = StoreDraft(rig.db, draft, profile, layer, editId);
    if (id > 0)
        rig.assigner.Assign(profile, layer, draft.keyCode, id);
}

// v is {layer, key, a, b}. DKS gets two actions, MT both keys, TGL only a. Every other kind (rs,
// socd, oks) pairs the key with a and takes b as the mode; DrawStep gives those kinds 0 to 2 for
// b.
void AdvancedKey(SessionRig& rig, int kind, const std::vector<int>& v)
{
    const int layer = v[0];
    AdvancedKeyDraft draft;
    draft.macroType = kind;
    draft.keyCode = v[1];
    switch (kind) {
    case assignment_kind::kDks:
        // The first action's bits are ORed so that it fires on two edges; the second action fires
        // on one edge only.
        draft.actions[0] = {v[2], QString(), DksTriggerBit(0, DksEdge::Down) | DksTriggerBit(3, DksEdge::Up)};
        draft.actions[1] = {v[3], QString(), DksTriggerBit(1, DksEdge::Down)};
        break;
    case assignment_kind::kMt:
        draft.firstKey = v[2];
        draft.secondKey = v[3];
        break;
    case assignment_kind::kTgl:
        draft.firstKey = v[2];
        break;
    default:
        draft.pairFirst = v[1];
        draft.pairSecond = v[2];
        draft.mode = v[3];
        break;
    }
    AcceptDraft(rig, layer, draft, 0);
}

std::vector<AdvancedListItem> AdvancedKeysOf(SessionRig& rig, int layer)
{
    // The name callback yields an empty name for every id; only the ids and keys of the list are
    // used.
    return LayerAdvancedKeys(rig.db, rig.PageProfile(), layer, [](int) { return QString(); });
}

std::vector<MacroRecord> Macros(SessionRig& rig)
{
    // Loaded anew on every call, so a step sees the macros that earlier steps created or deleted.
    return rig.macros.book.LoadList();
}

} // namespace

const std::vector<std::string>& StepKinds()
{
    return kKinds;
}

SessionStep DrawStep(std::mt19937& random, SessionRig& rig)
{
    // The first draw picks the kind. How many draws follow depends on the kind and on the layout
    // size, so a seed repeats its steps only over the same rig history.
    std::discrete_distribution<int> kinds(kWeights.begin(), kWeights.end());
    const std::string kind = kKinds[static_cast<std::size_t>(kinds(random))];
    // Counted once per step; key() picks a position in this layout and turns it into a key code.
    const int keyCount = static_cast<int>(LayoutKeys(rig).size());
    const auto layer = [&] { return Pick(random, kLayers); };
    const auto key = [&] { return KeyAt(rig, Pick(random, keyCount)); };
    SessionStep step{kind, {}};
    // Kinds with no branch below (macronew, profilenew, profiledel, profilerename, profilecopy,
    // replug, factoryreset) keep an empty value list.
    if (kind == "remap")
        step.values = {layer(), key(), PickOf(random, kChoiceKeys), PickOf(random, kModifierBits)};
    else if (kind == "media" || kind == "mouse" || kind == "macrokey")
        step.values = {layer(), key(), Pick(random, 16)};
    else if (kind == "reset")
        step.values = {layer(), key()};
    else if (kind == "resetall")
        step.values = {layer()};
    else if (kind == "preset")
        step.values = {PickOf(random, kPresets)};
    else if (kind == "dks" || kind == "mt" || kind == "tgl")
        step.values = {layer(), key(), PickOf(random, kChoiceKeys), PickOf(random, kChoiceKeys)};
    else if (kind == "rs" || kind == "socd" || kind == "oks")
        step.values = {layer(), key(), key(), Pick(random, 3)};
    else if (kind == "advedit")
        step.values = {layer(), Pick(random, 8), 1 + Pick(random, 100)};
    else if (kind == "advdel")
        step.values = {layer(), Pick(random, 8)};
    else if (kind == "macrosave")
        step.values = {Pick(random, 8), 1 + Pick(random, 6)};
    else if (kind == "macrodel" || kind == "profileswitch")
        step.values = {Pick(random, 8)};
    else if (kind == "perf")
        step.values = {key(), 10 + Pick(random, 190), Pick(random, 60), Pick(random, 60)};
    else if (kind == "bank")
        step.values = {layer(), Pick(random, kBanks)};
    else if (kind == "unplugmid")
        step.values = {1 + Pick(random, 120)};
    else if (kind == "scheme")
        step.values = {1 + Pick(random, kColourSchemeCount)};
    else if (kind == "perfpreset")
        step.values = {kFirstPerfPreset + Pick(random, kPerfPresets)};
    else if (kind == "model")
        step.values = {PickOf(random, kModels)};
    else if (kind == "lightmode" || kind == "macrocopy")
        step.values = {Pick(random, 24)};
    else if (kind == "lightswitch")
        step.values = {Pick(random, 4) == 0 ? 0 : 1};
    else if (kind == "light")
        step.values = {Pick(random, 256), Pick(random, 5), Pick(random, 2)};
    else if (kind == "paint")
        step.values = {key(), Pick(random, 0x1000000)};
    else if (kind == "options")
        step.values = {Pick(random, 4), Pick(random, 4), 1 + Pick(random, 6), Pick(random, 2)};
    // Ranges are broader than any list they index (macros, advanced keys, profiles, light modes);
    // RunStep wraps them with a modulo.
    return step;
}

std::string StepText(const SessionStep& step)
{
    // The kind followed by each value after a space, e.g. {"bank", {3, 1}} becomes "bank 3 1". A
    // step without values is just its kind.
    std::string text = step.kind;
    for (int value : step.values)
        text += " " + std::to_string(value);
    return text;
}

bool ParseStep(const std::string& line, SessionStep& step)
{
    std::istringstream words(line);
    // Cleared first, so a rejected line leaves an empty step behind.
    step = {};
    // Blank lines, lines whose first word starts with '#', and unknown kinds are no steps.
    if (!(words >> step.kind) || step.kind.empty() || step.kind[0] == '#')
        return false;
    if (std::find(kKinds.begin(), kKinds.end(), step.kind) == kKinds.end())
        return false;
    int value = 0;
    // Reading stops at the first word that is not an integer, so trailing text is ignored. A line
    // with too few values still parses, and RunStep reads the missing ones as 0.
    while (words >> value)
        step.values.push_back(value);
    return true;
}

void RunStep(SessionRig& rig, const SessionStep& step)
{
    const std::string& k = step.kind;
    std::vector<int> v = step.values;
    // Exactly four values: missing ones become 0 and any beyond the fourth are dropped.
    v.resize(4, 0);
    auto& editor = rig.keyProfiles.editor;
    // The page's profile is read once, before the step. A step that switches or creates a profile
    // still uses the old id for the rest of this call, e.g. in the rename text.
    const int profile = rig.PageProfile();
    if (k == "remap") {
        OnLayer(rig, v[0]);
        editor.AssignFromChooser(v[1], ComposeKeyChoice(v[2], v[3]));
    } else if (k == "media") {
        ChooseValue(rig, v[0], v[1], KeyCategory::Media, v[2]);
    } else if (k == "mouse") {
        ChooseValue(rig, v[0], v[1], KeyCategory::Mouse, v[2]);
    } else if (k == "macrokey") {
        ChooseValue(rig, v[0], v[1], KeyCategory::Macros, v[2]);
    } else if (k == "reset") {
        OnLayer(rig, v[0]);
        editor.ResetKey(v[1]);
    } else if (k == "resetall") {
        OnLayer(rig, v[0]);
        editor.ResetAllKeys();
    } else if (k == "preset") {
        editor.ChoosePreset(v[0]);
    } else if (k == "dks") {
        AdvancedKey(rig, assignment_kind::kDks, v);
    } else if (k == "mt") {
        AdvancedKey(rig, assignment_kind::kMt, v);
    } else if (k == "tgl") {
        AdvancedKey(rig, assignment_kind::kTgl, v);
    } else if (k == "rs") {
        AdvancedKey(rig, assignment_kind::kRs, v);
    } else if (k == "socd") {
        AdvancedKey(rig, assignment_kind::kSocd, v);
    } else if (k == "oks") {
        AdvancedKey(rig, assignment_kind::kOks, v);
    } else if (k == "advedit" || k == "advdel") {
        const std::vector<AdvancedListItem> items = AdvancedKeysOf(rig, v[0]);
        if (!items.empty()) {
            // The drawn index wraps, e.g. 7 on a list of 3 picks item 1.
            const AdvancedListItem& item = items[static_cast<std::size_t>(v[1]) % items.size()];
            if (k == "advdel") {
                rig.assigner.Delete(profile, v[0], item.macroId);
            } else {
                AdvancedKeyDraft draft;
                if (LoadDraft(rig.db, item.macroId, draft)) {
                    draft.sensitivity = v[2];
                    draft.holdSteps = v[2];
                    // Point 1 takes 15 plus the last digit of the value, but never more than point
                    // 2. For example, 37 gives min(points[2], 22). Passing the item's id to
                    // AcceptDraft rewrites the entry instead of adding one.
                    draft.points[1] = std::min(draft.points[2], 15 + v[2] % 10);
                    AcceptDraft(rig, v[0], draft, item.macroId);
                }
            }
        }
    } else if (k == "macronew") {
        // Given the current count, which is what the book holds right before the new macro
        // arrives.
        rig.macros.book.Create(QStringLiteral("M"), static_cast<int>(Macros(rig).size()));
    } else if (k == "macrosave" || k == "macrodel") {
        const std::vector<MacroRecord> macros = Macros(rig);
        if (!macros.empty()) {
            const int id = macros[static_cast<std::size_t>(v[0]) % macros.size()].macroId;
            if (k == "macrodel") {
                rig.macros.book.Delete(id);
            } else {
                std::vector<MacroEventRecord> rows;
                for (int i = 0; i < v[1]; ++i) {
                    // Each of v[1] rounds writes two rows, kind 2 then kind 3, at orders 2i and
                    // 2i+1 with delays 20 and 10. The letter cycles from 'A', e.g. v = {3, 2}
                    // gives 'D' then 'E'.
                    const int value = 0x41 + (v[0] + i) % 26;
                    rows.push_back({0, id, 2, 2 * i, QString(QChar(value)), value, 20});
                    rows.push_back({0, id, 3, 2 * i + 1, QString(QChar(value)), value, 10});
                }
                rig.macros.book.Save(id, rows, MacroPlaySettings{});
            }
        }
    } else if (k == "perf") {
        // As the performance page: the key's stored values changed and shown on its picture,
        // the table sent to the bank the keyboard last reported.
        const bool changed =
            ChangeKeyPerf(rig.db, profile, std::vector<int>{v[0]},
                          perf_change::PairKey(v[2] > 0 ? 1 : 0, v[1], std::max(1, v[2]), std::max(1, v[3])));
        // The second and third PairKey values come from v[2] and v[3] raised to at least 1, and
        // the first argument is 1 only when v[2] was above 0; e.g. {key, 120, 0, 45} passes 0,
        // 120, 1, 45. The picture is reloaded whether or not anything changed.
        LoadRowsIntoPicture(rig.db, profile, rig.performancePicture);
        if (changed)
            rig.QueueTask(Task(PerformanceTask::SendKeyPerformance,
                               TaskArgs{profile, 0, 0, rig.performance.state.currentBank.load()}));
    } else if (k == "perfpreset") {
        // The performance page's preset box: every key of the picture set to the preset.
        if (const PerfPreset* preset = FindPerfPreset(v[0])) {
            // std::nullopt stands for every key, and the dead zones are zeroed along with the
            // preset.
            const bool changed = ChangeKeyPerf(
                rig.db, profile, std::nullopt,
                perf_change::Both(
                    perf_change::ModeAndTravel(preset->mode, preset->actuation, preset->press, preset->release),
                    perf_change::DeadZones(0, 0, false)));
            LoadRowsIntoPicture(rig.db, profile, rig.performancePicture);
            if (changed)
                rig.QueueTask(Task(PerformanceTask::SendKeyPerformance,
                                   TaskArgs{profile, 0, 0, rig.performance.state.currentBank.load()}));
        }
    } else if (k == "scheme") {
        // The lighting page's scheme box: the scheme's colours become the profile's, shown in the
        // per-key mode.
        static const ColourSchemes schemes = [] {
            // Built once on the first scheme step and kept for the rest of the process.
            ColourSchemes loaded;
            loaded.Load(QStringLiteral(KX_SOURCE_DATA_DIR "/profile/default_light.xml"));
            return loaded;
        }();
        // An id the file does not hold gives no scheme, and the step does nothing.
        if (const std::optional<std::vector<KeyColour>> scheme = schemes.Scheme(v[0])) {
            ReplaceKeyColours(rig.db, profile, *scheme);
            const int now = ChooseLightMode(rig.db, profile, light_mode::kUser);
            for (LightingTask task : SchemeTasks(now))
                rig.QueueTask(Task(task, TaskArgs{profile, 0, 0, 0}));
        }
    } else if (k == "factoryreset") {
        rig.FactoryReset();
    } else if (k == "model") {
        rig.SwitchModel(v[0]);
    } else if (k == "bank") {
        rig.SwitchOnKeyboard(v[0], v[1]);
    } else if (k == "profilenew") {
        rig.keyProfiles.manager.NewProfile();
    } else if (k == "profileswitch") {
        const std::vector<ProfileItem> items = rig.keyProfiles.list.Items();
        if (!items.empty())
            rig.keyProfiles.manager.SwitchProfile(items[static_cast<std::size_t>(v[0]) % items.size()].id);
    } else if (k == "profiledel") {
        rig.keyProfiles.manager.DeleteProfile();
    } else if (k == "profilerename") {
        rig.keyProfiles.manager.RenameProfile(QStringLiteral("Renamed %1").arg(profile));
    } else if (k == "profilecopy") {
        // Exported and imported again: a new profile from the file, made active.
        ProfileFileContent content;
        // Both calls get nullptr for their last argument. The copy is written only when the bytes
        // read back, inside the callback that receives the new profile's id.
        if (ReadProfileBytes(ProfileFileBytes(rig.db, profile, QStringLiteral("Copy")), content, nullptr))
            rig.keyProfiles.manager.NewProfileFilledBy(
                content.name, [&](int id) { return WriteProfileContent(rig.db, id, content, nullptr); });
    } else if (k == "lightmode") {
        // As the lighting page: the mode chosen in the list, then its colours or its settings.
        const std::vector<ModeItem> modes = ModeListOf(rig.db, profile);
        if (!modes.empty()) {
            // ChooseLightMode returns the mode now in effect, and the tasks sent are the ones for
            // that mode.
            const int now = ChooseLightMode(rig.db, profile, modes[static_cast<std::size_t>(v[0]) % modes.size()].mode);
            for (LightingTask task : LightModeTasks(now))
                rig.QueueTask(Task(task, TaskArgs{profile, 0, 0, 0}));
        }
    } else if (k == "lightswitch") {
        // DrawStep gives 0 in about a quarter of draws, so lighting is turned off less often than
        // on.
        SwitchLighting(rig.db, profile, v[0] != 0);
        rig.QueueTask(Task(LightingTask::SendLightMode, TaskArgs{profile, 0, 0, 0}));
    } else if (k == "light") {
        // The row edited belongs to the current mode; a send is queued only when ChangeLightRow
        // reports a change.
        if (ChangeLightRow(rig.db, profile, CurrentLightMode(rig.db, profile), [&](LightRecord& row) {
                row.brightness = v[0];
                row.speed = v[1];
                row.direction = v[2];
            }))
            rig.QueueTask(Task(LightingTask::SendLightMode, TaskArgs{profile, 0, 0, 0}));
    } else if (k == "paint") {
        // A key painted on the lighting page: the profile's key colours with that key's.
        std::vector<KeyColour> colours = StoredKeyColours(rig.db, profile);
        // Any earlier colour for the key is removed first, so the key appears once, with the new
        // colour at the end.
        std::erase_if(colours, [&](const KeyColour& c) { return c.keyCode == v[0]; });
        colours.push_back({v[0], static_cast<std::uint32_t>(v[1])});
        if (ReplaceKeyColours(rig.db, profile, colours))
            rig.QueueTask(Task(LightingTask::SendKeyColours, TaskArgs{profile, 0, 0, 0}));
    } else if (k == "options") {
        // The option boxes under the pages: each stores its value and sends the options.
        rig.db.SetConfig(0, QString::fromLatin1(config_key::kTickRate), v[0]);
        rig.db.SetConfig(0, QString::fromLatin1(config_key::kDebounceLevel), v[1]);
        rig.db.SetConfig(0, QString::fromLatin1(config_key::kReportRate), v[2]);
        rig.db.SetConfig(0, QString::fromLatin1(config_key::kPerfTachyonMode), v[3]);
        rig.QueueTask(Task(PerformanceTask::SendDeviceOptions, TaskArgs{profile, 0, 0, 0}));
    } else if (k == "macrocopy") {
        const std::vector<MacroRecord> macros = Macros(rig);
        if (!macros.empty()) {
            std::vector<QString> names;
            for (const MacroRecord& macro : macros)
                names.push_back(macro.name);
            rig.macros.book.Paste(macros[static_cast<std::size_t>(v[0]) % macros.size()].macroId, names);
        }
    } else if (k == "replug") {
        rig.Unplug();
        rig.Plug();
    } else if (k == "unplugmid") {
        // The keyboard leaves in the middle of applying the profile, and comes back.
        rig.UnplugAfterFrames(v[0]);
        rig.QueueTask(Task(WholeKeyboardTask::ApplyProfile, TaskArgs{.profile = profile}));
        // Runs the apply until it ends or the keyboard leaves after the drawn frame count.
        rig.Drain();
        if (!rig.Plugged())
            rig.Unplug();
        rig.Plug();
    }
    // Every step ends in a drain with the default two idle ticks; unplugmid drains a second time
    // here after the keyboard returns.
    rig.Drain();
}

} // namespace kx
