// The macros of the keyboard model as the macro page changes them: the list with its default
// macros, new, copy, rename, delete, saving a macro's events and play settings, importing and
// exporting macro files, and the labels of the keys bound to a macro. Runs on the UI thread.
#pragma once

#include "device/device_task.h"
#include "features/macros/macro_file.h"
#include "features/macros/macro_rules.h"
#include "store/records.h"
#include "features/macros/macro_stores.h"

#include <functional>
#include <set>
#include <vector>

namespace kx {


struct MacroBookHooks
{
    // Queues a worker task (the macro table, the key tables after a delete).
    std::function<void(Task)> queueTask;
    // The custom-key page shows its labels from the store again.
    std::function<void()> refreshKeyPage;
    // The profile the pages show (its key tables go to the keyboard after a delete).
    std::function<int()> pageProfile;
};

// What a change came to; message says why it was refused.
struct MacroChange
{
    int macroId = 0; // the macro made (new, paste, import) or changed
    bool done = false;
    QString message;
};

// The play settings of the page's fields.
struct MacroPlaySettings
{
    int playTimes = 1;
    DelayMode delayMode = DelayMode::Measured;
    int fixedDelayMs = macro_limits::kDefaultFixedDelayMs;
};

class MacroBook
{
public:
    MacroBook(MacroStores store, MacroBookHooks hooks) : m_store(store), m_hooks(std::move(hooks)) {}

    // Every macro in id order; a model without macros first gets "M 1" .. "M 9".
    std::vector<MacroRecord> LoadList();
    std::vector<MacroEventRecord> Events(int macroId);
    bool Get(int macroId, MacroRecord& macro);

    // "<prefix> <listed + 1>"; refused when the keyboard's table has no slot left.
    MacroChange Create(const QString& prefix, int listed);
    // A copy named after the copied macro with its settings and events.
    MacroChange Paste(int copiedId, const std::vector<QString>& listedNames);
    bool Rename(int macroId, const QString& name);
    // Deletes the macro with its events. Keys that played it go back to what "reset key" gives
    // them (the standard layer's key, the factory row on Fn layers), and the key tables of the
    // shown profile are sent again: every macro after it moves down one place in the table.
    MacroChange Delete(int macroId);
    // The rows become the macro's events, the settings its play settings; the table goes to the
    // keyboard. Refused (nothing stored) when the macros would not fit its table.
    MacroChange Save(int macroId, const std::vector<MacroEventRecord>& rows, const MacroPlaySettings& settings);

    // The events the rows of a macro may grow to before the table is full.
    int RoomForEvents(int macroId);
    // The recording budget of the page: 650 less two per stored event and per macro.
    int RecordingBudget();

    MacroChange Import(const QString& path);
    MacroChange ImportBytes(const QByteArray& bytes);
    bool Export(int macroId, const QString& path);

    // Rewrites the label of every key (all profiles and layers) that plays the macro, then the
    // custom-key page shows them.
    void UpdateLabels(int macroId);

private:
    MacroChange AddFromFile(const MacroFileRead& read);
    // New macros with these ids are in the store: keys that named them go to the keyboard.
    void MacrosAppeared(const std::set<int>& ids);
    void QueueMacroTable();

    MacroStores m_store;
    MacroBookHooks m_hooks;
};

} // namespace kx
