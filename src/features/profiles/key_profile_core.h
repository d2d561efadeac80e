// The key-assignment and profile logic in one piece, for the window to own: the shared page
// state, the profile list, the custom-key rules, the key tables, the profile initialisation and
// commands, and the worker tasks. The pages and the five profile boxes only forward to it.
#pragma once

#include "features/core/feature.h"
#include "features/keys/custom_key_editor.h"
#include "features/keys/key_page_state.h"
#include "features/keys/key_table_device.h"
#include "features/profiles/profile_list.h"
#include "features/profiles/profile_loader.h"
#include "features/profiles/profile_manager.h"
#include "features/profiles/profile_stores.h"

#include <memory>
#include <vector>

namespace kx {

class Clock;
class DeviceLink;
class KeyboardModel;
class KeyPageViews;
class ProfileViews;
class UiDispatcher;

// What the window lends the logic; everything must outlive it.
struct KeyProfileContext
{
    ProfileStores store;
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

    // The key and profile features over this logic, for the feature set.
    std::vector<std::unique_ptr<Feature>> MakeFeatures();

    KeyPageState state;
    ProfileList list{state};
    CustomKeyEditor editor;
    KeyTableDevice keys;
    ProfileLoader loader;
    ProfileManager manager;
};

// The key items a keyboard picture holds now (its layout's keys).
KeyItemsFn KeyItemsOfPicture(const KeyboardModel& picture);

} // namespace kx
