// Recording fakes of the custom-key page's widgets and of the UI thread, and the key items of a
// shipped layout.
#pragma once

#include "device/device_fakes.h"
#include "device/device_views.h"
#include "features/keys/key_page_views.h"
#include "keyboard/key_item.h"
#include "keyboard/layout_file.h"
#include "keyboard/layout_loader.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kx::test {

// Keeps posted calls until Flush, like a UI thread that has not run yet.
using PendingDispatcher = QueuedDispatcher;

class RecordingKeyPageViews final : public KeyPageViews
{
public:
    void OnKeysRefreshed() override { calls.push_back("refreshed"); }
    void OnKeyLabelChanged(int keyCode) override { calls.push_back("label " + std::to_string(keyCode)); }
    void SelectPreset(int index) override { calls.push_back("preset " + std::to_string(index)); }
    void SelectLayer(int layer) override { calls.push_back("layer " + std::to_string(layer)); }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
};

// The key items the keyboard pictures get from a shipped layout file.
inline std::vector<KeyItem> ShippedLayoutKeyItems(const char* modelKey)
{
    std::vector<KeyItem> items;
    for (const LayoutKey& key :
         ReadLayoutKeys(LayoutFilePath(QStringLiteral(KX_SOURCE_DATA_DIR), QString::fromLatin1(modelKey))))
        items.push_back(MakeKeyItem(key));
    return items;
}

} // namespace kx::test
