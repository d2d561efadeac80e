// The custom-key page's rules over the store: assigning, dropping, resetting keys, presets,
// layers and the refresh of the key pictures. The page's widgets only forward to it.
#pragma once

#include "device/device_task.h"
#include "features/keys/key_action_codec.h"
#include "features/keys/key_value_lists.h"
#include "keyboard/key_chooser.h"
#include "store/records.h"
#include "features/keys/key_stores.h"

#include <functional>
#include <vector>

namespace kx {

class KeyboardModel;
class KeyPageViews;
class UiDispatcher;
struct KeyPageState;

// Adds a task to the device worker's queue; never waits.
using QueueTaskFn = std::function<void(Task task)>;

// What the key editor needs of other features' keyboard tasks: a key that plays a macro needs the
// macro table on the keyboard first, and a chosen preset is part of the device options. The
// features' bundle fills them in; empty ones do nothing.
struct KeyEditorRequests
{
    std::function<void()> sendMacroTable;
    std::function<void()> sendDeviceOptions;
};

// Used on the UI thread by the page and on the device worker by the read-everything sequence
// and by applying a profile: it touches only the store, the key pictures (which lock
// themselves), the shared page state and the task queue, and reaches the widgets through the
// dispatcher.
class CustomKeyEditor
{
public:
    CustomKeyEditor(KeyStores store, KeyPageState& state, QueueTaskFn queueTask, UiDispatcher& dispatcher,
                    KeyPageViews& views, TextLookup text);

    // The custom-key page's own picture and the other pictures that show key labels (the
    // advanced-key page's).
    void SetPictures(KeyboardModel* pagePicture, std::vector<KeyboardModel*> otherPictures);
    void SetRequests(KeyEditorRequests requests) { m_requests = std::move(requests); }

    // --- assigning (selected key k on the current layer of the page's profile) ---
    // Nothing happens, and false comes back, when k <= 0, the profile box is empty or the key
    // has no row. Each writes the row and queues sending the key assignments (task 7).
    bool AssignFromChooser(int keyCode, const KeyChoice& choice);
    bool AssignFromValueList(int keyCode, KeyCategory category, const KeyValueItem& item);
    // A value dragged onto a key: as above, but only written when its label is not empty.
    bool DropKeyChoice(int keyCode, const KeyChoice& choice);
    bool DropValue(int keyCode, KeyCategory category, const KeyValueItem& item);

    // The value list of a category, with this store's macro step counts in the macro labels.
    std::vector<KeyValueItem> ValueList(KeyCategory category) const;

    // --- resetting ---
    // Resets the key (and on the standard layer the partner of a pair key), re-applies the stored
    // preset to what was reset and queues sending the key assignments (task 7). False when nothing
    // was selected.
    bool ResetKey(int keyCode);
    // After the user confirmed: every key of the current layer, then the stored preset.
    void ResetAllKeys();

    // --- presets ---
    // An item chosen in the preset box: applies it to the current layer, stores it as the
    // global "key_profile_preset" and asks for the device options to be sent.
    void ChoosePreset(int presetCode);
    // Rewrites every row of the current layer as the preset has it; refreshes, queues sending
    // the key assignments (task 7).
    void ApplyPreset(int presetCode);
    // After the keyboard was read: shows the stored preset in the box and re-applies it to the
    // keys that still hold their own key, so assignments read back from the keyboard stay.
    void ApplyStoredPresetAfterRead();
    int StoredPreset() const;

    // --- layers and refresh ---
    // A layer chosen in either layer selector: it becomes the current layer of both pages.
    void SelectLayer(int layer);
    // The profiles are (re)initialised: back to the standard layer, without a refresh yet.
    void ResetLayer();
    // Every row of the page's profile and current layer sets its key's label and kind in all
    // pictures; then the pictures are redrawn.
    void RefreshPage();

private:
    bool Assign(int keyCode, const std::function<void(KeyAssignmentRecord&)>& change, bool onlyWithLabel,
                bool wholePage);
    // The reset rule of one row of layer; false when the row does not exist.
    bool ResetRow(int profile, int layer, int keyCode, std::vector<KeyAssignmentRecord>& out);
    void Post(std::function<void(KeyPageViews&)> call);
    void QueueTask(Task task);
    // The layer's key table of the profile, as they are now, goes to the keyboard.
    // False for a macro-list place whose macro does not exist.
    bool CanAssign(KeyCategory category, const KeyValueItem& item);
    void QueueMacroTableFor(KeyCategory category);
    void QueueKeyTable(int profile, int layer);

    KeyStores m_store;
    KeyPageState& m_state;
    QueueTaskFn m_queueTask;
    KeyEditorRequests m_requests;
    UiDispatcher& m_dispatcher;
    KeyPageViews& m_views;
    TextLookup m_text;
    KeyboardModel* m_pagePicture = nullptr;
    std::vector<KeyboardModel*> m_otherPictures;
};

} // namespace kx
