// The macro page's rules without widgets: the recording budget, inserting, moving and deleting
// event rows, play times, and whether the macros still fit the keyboard's table.
#pragma once

#include "store/records.h"

#include <QString>
#include <vector>

namespace kx {

namespace macro_limits {
inline constexpr int kDefaultMacros = 9;
inline constexpr int kRecordingBudget = 650;
inline constexpr int kRefuseBelow = 10;
inline constexpr int kWarnBelow = 20;
inline constexpr int kMaxRecordedDelayMs = 31000;
inline constexpr int kInsertedDelayMs = 10;
inline constexpr int kDefaultFixedDelayMs = 10;
inline constexpr int kMinPlayTimes = 1;
inline constexpr int kMaxPlayTimes = 99;
// The longest delay an event can carry to the keyboard (16 bits).
inline constexpr int kMaxDelayMs = 0xFFFF;
// Paste looks for a free number up to this.
inline constexpr int kPasteNumbers = 1000;
} // namespace macro_limits

// How recording sets delays (delay_type).
enum class DelayMode
{
    Measured = 1,
    None = 2,
    Fixed = 3,
};
DelayMode DelayModeOf(int stored);

// Rows a new recording may hold: 650 less two for every stored event and every macro.
int RecordingBudget(int storedEvents, int macros);
int ClampPlayTimes(int playTimes);
// A decimal text as a number (0 for anything else), held to 0 .. 65535 ms.
int DelayOfText(const QString& text);

enum class InsertPosition
{
    Before,
    After,
};

// Where inserted key events go: before or after the selected row (-1: none, at the end).
int KeyInsertIndex(const std::vector<MacroEventRecord>& rows, int selected, InsertPosition position);
// A key's press and release (delay 10 each) by the selected row (-1: none). Returns the index of
// the press row.
int InsertKeyPair(std::vector<MacroEventRecord>& rows, int selected, InsertPosition position, const QString& label,
                  int value);
// A mouse button's press and release: at the end when the list is empty, nothing is selected or
// the last row is; otherwise before or after the selected row.
int InsertMousePair(std::vector<MacroEventRecord>& rows, int selected, InsertPosition position,
                    const QString& label, int button);
// Swaps the row with its neighbour; false when there is none.
bool MoveRowUp(std::vector<MacroEventRecord>& rows, int index);
bool MoveRowDown(std::vector<MacroEventRecord>& rows, int index);
bool DeleteRow(std::vector<MacroEventRecord>& rows, int index);

// How far the macros would be past the keyboard's table (32 macros, 880 events).
struct MacroTableRoom
{
    int overEvents = 0;
    int overMacros = 0;
    bool Fits() const { return overEvents == 0 && overMacros == 0; }
};
MacroTableRoom RoomFor(int macros, int events);
// The message that says by how much the macros are over.
QString TableTooFullMessage(const MacroTableRoom& room);

// New macro names: "<prefix> <n>".
QString NumberedName(const QString& prefix, int number);
// "<name> -" followed by the first number from 1 that no listed name has; empty when all 1000
// are taken.
QString PasteName(const QString& copiedName, const std::vector<QString>& listedNames);

} // namespace kx
