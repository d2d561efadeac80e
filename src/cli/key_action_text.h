// Key names and key actions as a user types them on the command line ("CapsLock", "Ctrl+C",
// "Media:VolumeUp", "Mouse:Left", "Macro:Copy", "Fn1", "Disable") and back: what
// KeyActionText prints, ParseKeyAction accepts, giving the same assignment row values.
#pragma once

#include "features/keys/key_action_codec.h"

#include <QString>
#include <functional>
#include <optional>

namespace kx {

// The HID usage of a key name ("A", "F1", "CapsLock", "LeftShift", "0x39"), case ignored;
// nothing for a name that is no key.
std::optional<int> ParseKeyName(const QString& name);
// The name of a usage as ParseKeyName takes it; "0x.." for usages without a name.
QString KeyNameText(int usage);

// An action read from the command line: the row values, and for a macro named by its name the
// name (macroValue stays 0 until the caller finds the macro's id).
struct ParsedKeyAction
{
    AssignmentValues values;
    QString macroName;
};

// The action, or nothing with what is wrong in `problem`.
std::optional<ParsedKeyAction> ParseKeyAction(const QString& text, QString* problem = nullptr);

// The name of a macro by its id; empty when there is none.
using MacroNameFn = std::function<QString(int macroId)>;

// An assignment row's values as ParseKeyAction takes them back. Advanced keys, which only the
// window edits, print as "Advanced:<kind>:<id>", which the parser refuses.
QString KeyActionText(const AssignmentValues& values, const MacroNameFn& macroName = {});

// The label the window draws on a key with this action (macro_desc of the row).
QString KeyActionLabel(const AssignmentValues& values, int macroSteps = 0);

} // namespace kx
