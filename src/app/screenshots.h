// Pictures of every view for review: the home view, each page and each dialog in each language,
// saved as PNG files, after which the program ends.
#pragma once

#include <QString>

namespace kx {

class KeyboardDlg;

// Starts taking the pictures once the window runs; ends the run with code 0 when done.
void ScheduleScreenshots(KeyboardDlg& window, const QString& folder);

} // namespace kx
