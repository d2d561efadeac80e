// Pictures of every view for review: the home view, each page and each dialog in each language,
// saved as PNG files, after which the program ends.
#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace kx {

class KeyboardDlg;

// Puts a keyboard model's layout into the keyboard pictures (model id).
using ShowModelFn = std::function<void(int modelId)>;

// Starts taking the pictures once the window runs; ends the run with code 0 when done. With
// showModel, the custom-key page is also pictured with each model's keyboard (id, file tag).
void ScheduleScreenshots(KeyboardDlg& window, const QString& folder, ShowModelFn showModel = {},
                         std::vector<std::pair<int, QString>> models = {});

} // namespace kx
