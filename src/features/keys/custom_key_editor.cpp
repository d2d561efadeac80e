// Assigning, resetting and presets of the custom-key page, written to the store and followed by
// sending the key assignments (task 7) so the keyboard gets the changed layer.
#include "features/keys/custom_key_editor.h"

#include "device/device_task.h"
#include "device/device_views.h"
#include "features/keys/key_assignment_rules.h"
#include "features/keys/key_page_state.h"
#include "features/keys/key_page_views.h"
#include "features/keys/key_presets.h"
#include "features/keys/key_table_device.h"
#include "features/keys/key_tasks.h"
#include "keyboard/keyboard_model.h"
#include "store/default_config.h"
#include "features/keys/key_stores.h"

#include <algorithm>

namespace kx {

namespace {

// Presets are stored under this profile number, so one choice holds for every profile.
constexpr int kGlobalProfile = 0;

} // namespace

CustomKeyEditor::CustomKeyEditor(KeyStores store, KeyPageState& state, QueueTaskFn queueTask,
                                 UiDispatcher& dispatcher, KeyPageViews& views, TextLookup text)
    : m_store(store), m_state(state), m_queueTask(std::move(queueTask)), m_dispatcher(dispatcher), m_views(views),
      m_text(std::move(text))
{
}

void CustomKeyEditor::SetPictures(KeyboardModel* pagePicture, std::vector<KeyboardModel*> otherPictures)
{
    m_pagePicture = pagePicture;
    m_otherPictures = std::move(otherPictures);
}

// Only a pointer to the views goes to the UI thread, so the views must outlive every call posted
// here.
void CustomKeyEditor::Post(std::function<void(KeyPageViews&)> call)
{
    KeyPageViews* views = &m_views;
    m_dispatcher.Post([views, call = std::move(call)] { call(*views); });
}

void CustomKeyEditor::QueueTask(Task task)
{
    // With no queue function the task is dropped without notice.
    if (m_queueTask)
        m_queueTask(std::move(task));
}

void CustomKeyEditor::QueueKeyTable(int profile, int layer)
{
    QueueTask(Task(KeyTask::SendKeyAssignments, TaskArgs{.profile = profile, .layer = layer}));
}

// ---- assigning -------------------------------------------------------------------------------

bool CustomKeyEditor::Assign(int keyCode, const std::function<void(KeyAssignmentRecord&)>& change,
                             bool onlyWithLabel, bool wholePage)
{
    // Profile and layer are read at call time. A page profile of 0 means no profile is shown, and
    // nothing is assigned.
    const int profile = m_state.pageProfile;
    const int layer = m_state.currentLayer;
    if (keyCode <= 0 || profile <= 0)
        return false;
    KeyAssignmentRecord row;
    // With no stored row for this key, nothing is changed or sent.
    if (!m_store.keys.GetKeyAssignment(profile, layer, keyCode, row))
        return false;
    change(row);
    // For drops, a change that leaves the label empty is not stored and nothing is sent. The
    // edited row is simply discarded.
    if (onlyWithLabel && row.macroDesc.isEmpty())
        return false;
    m_store.keys.UpdateKeyAssignment(row);
    QueueKeyTable(profile, layer);
    // A whole-page refresh redraws every picture. The single-key path updates only the page
    // picture and tells the views about that one key.
    if (wholePage) {
        RefreshPage();
    } else if (m_pagePicture != nullptr) {
        m_pagePicture->SetKeyItemInfo(keyCode, row.macroDesc, row.macroType);
        Post([keyCode](KeyPageViews& v) { v.OnKeyLabelChanged(keyCode); });
    }
    return true;
}

bool CustomKeyEditor::AssignFromChooser(int keyCode, const KeyChoice& choice)
{
    return Assign(
        keyCode, [&choice](KeyAssignmentRecord& row) { AssignKeyChoice(row, choice); }, false, true);
}

bool CustomKeyEditor::AssignFromValueList(int keyCode, KeyCategory category, const KeyValueItem& item)
{
    // The macro table is queued before the key table that Assign queues. It is queued even when
    // Assign then fails.
    if (!CanAssign(category, item))
        return false;
    QueueMacroTableFor(category);
    return Assign(
        keyCode, [&](KeyAssignmentRecord& row) { AssignValue(row, category, item.value, item.label); }, false,
        false);
}

bool CustomKeyEditor::CanAssign(KeyCategory category, const KeyValueItem& item)
{
    // The macro list offers ten places by id; one whose macro was deleted (or never made) has
    // nothing the keyboard could play, and a key bound to it would show a macro it never plays.
    MacroRecord macro;
    return category != KeyCategory::Macros || m_store.macros.GetMacro(item.value, macro);
}

void CustomKeyEditor::QueueMacroTableFor(KeyCategory category)
{
    // A key that plays a macro points into the keyboard's macro table by place: the table goes
    // first, so the key never plays what another computer (or an older list) left there.
    if (category == KeyCategory::Macros && m_requests.sendMacroTable)
        m_requests.sendMacroTable();
}

bool CustomKeyEditor::DropKeyChoice(int keyCode, const KeyChoice& choice)
{
    return Assign(
        keyCode, [&choice](KeyAssignmentRecord& row) { AssignKeyChoice(row, choice); }, true, true);
}

bool CustomKeyEditor::DropValue(int keyCode, KeyCategory category, const KeyValueItem& item)
{
    if (!CanAssign(category, item))
        return false;
    QueueMacroTableFor(category);
    return Assign(
        keyCode, [&](KeyAssignmentRecord& row) { AssignValue(row, category, item.value, item.label); }, true,
        false);
}

std::vector<KeyValueItem> CustomKeyEditor::ValueList(KeyCategory category) const
{
    // The lambda counts each listed macro's events; it works on this local copy of the stores.
    KeyStores store = m_store;
    return KeyValueItems(category, m_text, [&store](int macroId) { return store.macros.CountMacroEvents(macroId); });
}

// ---- resetting -------------------------------------------------------------------------------

bool CustomKeyEditor::ResetRow(int profile, int layer, int keyCode, std::vector<KeyAssignmentRecord>& out)
{
    // Rows are appended to out, with a pair key's partner first, so the caller stores them
    // together.
    KeyAssignmentRecord row;
    if (!m_store.keys.GetKeyAssignment(profile, layer, keyCode, row))
        return false;
    // Other layers take their factory row from the defaults profile at kDefaultsLayerBase plus the
    // layer. For example, layer 2 reads layer kDefaultsLayerBase + 2.
    if (layer != kStandardLayer) {
        KeyAssignmentRecord factory;
        if (m_store.keys.GetKeyAssignment(KeyTableDevice::kDefaultsProfile,
                                  KeyTableDevice::kDefaultsLayerBase + layer, keyCode, factory))
            ResetFromFactoryRow(row, factory);
        out.push_back(row); // without a factory row it is written back as it was
        return true;
    }
    // A pair key takes its partner with it; the partner goes first.
    const int partner = PairPartner(row);
    // A partner that names the key itself, or that has no stored row, adds nothing.
    if (partner > 0 && partner != keyCode) {
        KeyAssignmentRecord other;
        if (m_store.keys.GetKeyAssignment(profile, layer, partner, other)) {
            ResetStandardLayerRow(other);
            out.push_back(other);
        }
    }
    ResetStandardLayerRow(row);
    out.push_back(row);
    return true;
}

bool CustomKeyEditor::ResetKey(int keyCode)
{
    const int profile = m_state.pageProfile;
    const int layer = m_state.currentLayer;
    if (keyCode <= 0 || profile <= 0)
        return false;
    std::vector<KeyAssignmentRecord> rows;
    if (!ResetRow(profile, layer, keyCode, rows))
        return false;
    // The preset stays in force for the keys just reset; the layer's other keys keep their own
    // assignments.
    const int preset = StoredPreset();
    if (IsKeyPreset(preset)) {
        for (KeyAssignmentRecord& row : rows)
            ApplyPresetToRow(row, preset);
    }
    m_store.keys.UpdateKeyAssignments(rows);
    RefreshPage();
    QueueKeyTable(profile, layer);
    return true;
}

void CustomKeyEditor::ResetAllKeys()
{
    const int profile = m_state.pageProfile;
    const int layer = m_state.currentLayer;
    // The preset box goes to its first item at once, even when no profile is shown. The stored
    // preset is left as it was and is applied again below.
    Post([](KeyPageViews& v) { v.SelectPreset(0); });
    if (profile <= 0)
        return;
    std::vector<KeyAssignmentRecord> stored;
    // Every row of the layer is reset in one pass and stored in one update. Then one key table for
    // the layer is queued.
    m_store.keys.ListKeyAssignments(profile, layer, stored);
    std::vector<KeyAssignmentRecord> rows;
    for (const KeyAssignmentRecord& row : stored) {
        // The partner of a pair key is a row of this layer too and is reset on its own turn.
        KeyAssignmentRecord reset = row;
        if (layer == kStandardLayer) {
            ResetStandardLayerRow(reset);
        } else {
            KeyAssignmentRecord factory;
            if (m_store.keys.GetKeyAssignment(KeyTableDevice::kDefaultsProfile,
                                      KeyTableDevice::kDefaultsLayerBase + layer, row.keyCode, factory))
                ResetFromFactoryRow(reset, factory);
        }
        rows.push_back(reset);
    }
    const int preset = StoredPreset();
    if (IsKeyPreset(preset)) {
        for (KeyAssignmentRecord& row : rows)
            ApplyPresetToRow(row, preset);
    }
    m_store.keys.UpdateKeyAssignments(rows);
    RefreshPage();
    QueueKeyTable(profile, layer);
}

// ---- presets ---------------------------------------------------------------------------------

int CustomKeyEditor::StoredPreset() const
{
    return m_store.config.GetConfigNumber(kGlobalProfile, QString::fromLatin1(config_key::kKeyProfilePreset));
}

void CustomKeyEditor::ChoosePreset(int presetCode)
{
    // The rows are changed before the choice is stored. sendDeviceOptions then sends the device
    // options that carry the preset.
    ApplyPreset(presetCode);
    m_store.config.SetConfig(kGlobalProfile, QString::fromLatin1(config_key::kKeyProfilePreset), presetCode);
    if (m_requests.sendDeviceOptions)
        m_requests.sendDeviceOptions();
}

void CustomKeyEditor::ApplyPreset(int presetCode)
{
    const int profile = m_state.pageProfile;
    const int layer = m_state.currentLayer;
    if (profile > 0) {
        std::vector<KeyAssignmentRecord> rows;
        m_store.keys.ListKeyAssignments(profile, layer, rows);
        for (KeyAssignmentRecord& row : rows)
            ApplyPresetToRow(row, presetCode);
        m_store.keys.UpdateKeyAssignments(rows);
    }
    RefreshPage();
    QueueKeyTable(profile, layer);
}

void CustomKeyEditor::ApplyStoredPresetAfterRead()
{
    const int preset = StoredPreset();
    // The box shows the stored preset's position in the preset list.
    const int index = KeyPresetItemIndex(preset);
    Post([index](KeyPageViews& v) { v.SelectPreset(index); });
    if (!IsKeyPreset(preset))
        return; // no preset was ever chosen: the keyboard's own assignments stand
    const int profile = m_state.pageProfile;
    const int layer = m_state.currentLayer;
    if (profile > 0) {
        std::vector<KeyAssignmentRecord> stored;
        m_store.keys.ListKeyAssignments(profile, layer, stored);
        std::vector<KeyAssignmentRecord> rows;
        for (KeyAssignmentRecord& row : stored) {
            // Rows that no longer follow the preset are skipped, so assignments just read from the
            // keyboard survive. Only the rows that do follow it are rewritten and stored.
            if (!RowFollowsPreset(row, preset))
                continue; // the user's own assignment, just read back from the keyboard
            ApplyPresetToRow(row, preset);
            rows.push_back(row);
        }
        m_store.keys.UpdateKeyAssignments(rows);
    }
    RefreshPage();
    QueueKeyTable(profile, layer);
}

// ---- layers and refresh ------------------------------------------------------------------------

void CustomKeyEditor::SelectLayer(int layer)
{
    // Layers run from 0 to kLayerCount - 1. Any other value is ignored and posts nothing.
    if (layer < 0 || layer >= KeyTableDevice::kLayerCount)
        return;
    m_state.currentLayer = layer;
    Post([layer](KeyPageViews& v) { v.SelectLayer(layer); });
    RefreshPage();
}

void CustomKeyEditor::ResetLayer()
{
    // The layer goes back to the standard one without redrawing the pictures. A later RefreshPage
    // shows its keys.
    m_state.currentLayer = kStandardLayer;
    Post([](KeyPageViews& v) { v.SelectLayer(kStandardLayer); });
}

void CustomKeyEditor::RefreshPage()
{
    std::vector<KeyAssignmentRecord> rows;
    const int profile = m_state.pageProfile;
    if (profile > 0)
        m_store.keys.ListKeyAssignments(profile, m_state.currentLayer, rows);
    // The page picture is updated first, then the others in the order given to SetPictures.
    std::vector<KeyboardModel*> pictures = m_otherPictures;
    if (m_pagePicture != nullptr)
        pictures.insert(pictures.begin(), m_pagePicture);
    for (KeyboardModel* picture : pictures) {
        // Each picture's label updates are bracketed by its own EnterCriSec and LeaveCriSec. With
        // no profile, rows is empty, so the pictures keep their labels but the views are still
        // told.
        picture->EnterCriSec();
        for (const KeyAssignmentRecord& row : rows)
            picture->SetKeyItemInfo(row.keyCode, row.macroDesc, row.macroType);
        picture->LeaveCriSec();
    }
    Post([](KeyPageViews& v) { v.OnKeysRefreshed(); });
}

} // namespace kx
