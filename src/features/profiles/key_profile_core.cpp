// Builds the key-assignment and profile logic from what the window lends it.
#include "features/profiles/key_profile_core.h"

#include "features/keys/keys_feature.h"
#include "features/profiles/profiles_feature.h"
#include "keyboard/keyboard_model.h"

namespace kx {

// Members are built in declaration order. state and list exist before editor, loader and manager
// take references to them, and editor and keys exist before loader takes both.
KeyProfileCore::KeyProfileCore(const KeyProfileContext& c)
    : editor(c.store.Keys(), state, c.queueTask, c.dispatcher, c.keyViews, c.text), keys(c.link, c.store.Keys(), c.text),
      loader(c.store, list, editor, keys, c.clock, c.dispatcher, c.profileViews, c.text, c.keyItems),
      manager(c.store, list, c.queueTask, c.dispatcher, c.profileViews, c.text, c.keyItems)
{
}

std::vector<std::unique_ptr<Feature>> KeyProfileCore::MakeFeatures()
{
    // The loader goes to the profiles feature, and the editor with the key tables goes to the keys
    // feature. The manager is reached only through this core.
    std::vector<std::unique_ptr<Feature>> features;
    features.push_back(std::make_unique<ProfilesFeature>(loader));
    features.push_back(std::make_unique<KeysFeature>(editor, keys));
    return features;
}

KeyItemsFn KeyItemsOfPicture(const KeyboardModel& picture)
{
    // The returned function keeps a pointer, not a copy, so it reads the picture's keys afresh on
    // each call. The picture must therefore outlive the function.
    const KeyboardModel* model = &picture;
    return [model] {
        std::vector<KeyItem> items;
        for (const KeyView& key : model->Keys())
            items.push_back(key.item);
        return items;
    };
}

} // namespace kx
