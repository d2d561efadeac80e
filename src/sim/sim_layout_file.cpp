// The simulated keyboard's key positions taken from the model's shipped layout file.
#include "sim/sim_layout_file.h"

#include "keyboard/layout_file.h"
#include "sim/sim_models.h"

namespace kx {

// Keys whose cell gives no table position (negative) or that carry no key code are dropped, so a
// file made only of such keys ends up empty too.
std::optional<SimKeyLayout> SimKeyLayoutFromFile(const QString& path)
{
    SimKeyLayout layout;
    for (const LayoutKey& key : ReadLayoutKeys(path)) {
        const int position = key.TablePosition();
        if (position >= 0 && key.code > 0)
            layout.keys.push_back({position, key.code});
    }
    // An empty layout counts as none, which sends LoadSimKeyLayout to the built-in layout.
    if (layout.keys.empty())
        return std::nullopt;
    return layout;
}

SimKeyLayout LoadSimKeyLayout(const QString& programFolder, int modelId)
{
    if (const SimModel* model = FindSimModel(modelId)) {
        const QString path = LayoutFilePath(programFolder, QString::fromStdString(model->modelKey));
        if (std::optional<SimKeyLayout> layout = SimKeyLayoutFromFile(path))
            return *layout;
    }
    // Reached for an unknown model id as well as for a missing or keyless file.
    return BuiltInSimKeyLayout(modelId);
}

} // namespace kx
