// The key-assignment and profile logic in one piece, for the window to own: the shared page
// state, the profile list, the custom-key rules, the key tables, the profile initialisation and
// commands, and the worker tasks. The pages and the five profile boxes only forward to it.
#pragma once

#include "keys/custom_key_editor.h"
#include "keys/key_page_state.h"
#include "keys/key_table_device.h"
#include "profiles/profile_list.h"
#include "profiles/profile_loader.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_sync.h"

namespace kx {

class Clock;
class DeviceLink;
class KeyboardDB;
class KeyboardModel;
class KeyPageViews;
class ProfileViews;
class UiDispatcher;

// What the window lends the logic; everything must outlive it.
struct KeyProfileContext
{
    KeyboardDB& db;
    DeviceLink& link;
    Clock& clock;
    UiDispatcher& dispatcher;
    KeyPageViews& keyViews;
    ProfileViews& profileViews;
    QueueTaskFn queueTask;
    TextLookup text;
    // The key items of the keyboard picture, for the rows of new profiles.
    KeyItemsFn keyItems;
};

class KeyProfileCore
{
public:
    explicit KeyProfileCore(const KeyProfileContext& context);
    KeyProfileCore(const KeyProfileCore&) = delete;
    KeyProfileCore& operator=(const KeyProfileCore&) = delete;

    // Tasks 6, 7, 25 and the read-everything sequence of tasks 5 and 12.
    void Register(DeviceWorker& worker) { sync.Register(worker); }

    KeyPageState state;
    ProfileList list{state};
    CustomKeyEditor editor;
    KeyTableDevice keys;
    ProfileLoader loader;
    ProfileSync sync;
    ProfileManager manager;
};

// The key items a keyboard picture holds now (its layout's keys).
KeyItemsFn KeyItemsOfPicture(const KeyboardModel& picture);

} // namespace kx
