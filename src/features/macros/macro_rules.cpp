// The macro page's rules.
#include "features/macros/macro_rules.h"

#include "protocol/macro_table_codec.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QStringList>
#include <algorithm>

namespace kx {

using namespace macro_limits;

// Only 2 and 3 name other modes; 1 and every unknown value fall back to Measured.
DelayMode DelayModeOf(int stored)
{
    switch (stored) {
    case 2:
        return DelayMode::None;
    case 3:
        return DelayMode::Fixed;
    default:
        return DelayMode::Measured;
    }
}

// With 100 stored events in 9 macros, the budget is 650 - 200 - 18 = 432. The result is not held
// at zero and can go negative.
int RecordingBudget(int storedEvents, int macros)
{
    return kRecordingBudget - 2 * storedEvents - 2 * macros;
}

int ClampPlayTimes(int playTimes)
{
    // A value of 0 becomes 1, and 150 becomes 99.
    return std::clamp(playTimes, kMinPlayTimes, kMaxPlayTimes);
}

int DelayOfText(const QString& text)
{
    bool ok = false;
    // Trimming lets " 250 " read as 250. "1.5" and "abc" fail to parse and give 0, "-5" is raised
    // to 0, and "70000" is held to 65535.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    return static_cast<int>(std::clamp<qlonglong>(value, 0, kMaxDelayMs));
}

namespace {

MacroEventRecord Row(int type, const QString& label, int value)
{
    MacroEventRecord row;
    row.type = type;
    row.desc = label;
    row.value = value;
    row.delayTime = kInsertedDelayMs;
    return row;
}

int InsertPair(std::vector<MacroEventRecord>& rows, int at, int downType, int upType, const QString& label, int value)
{
    // The index is clamped, so -1 inserts at the front and a too-large index at the end. The press
    // always goes just before its release.
    at = std::clamp(at, 0, static_cast<int>(rows.size()));
    rows.insert(rows.begin() + at, {Row(downType, label, value), Row(upType, label, value)});
    return at;
}

bool Valid(const std::vector<MacroEventRecord>& rows, int index)
{
    return index >= 0 && index < static_cast<int>(rows.size());
}

} // namespace

int KeyInsertIndex(const std::vector<MacroEventRecord>& rows, int selected, InsertPosition position)
{
    const int end = static_cast<int>(rows.size());
    if (!Valid(rows, selected))
        return end;
    if (position == InsertPosition::Before)
        return selected;
    // For a valid selection both branches give selected + 1. With 3 rows, row 1 After gives 2 and
    // row 2 After gives 3.
    return selected != end - 1 ? selected + 1 : end;
}

int InsertKeyPair(std::vector<MacroEventRecord>& rows, int selected, InsertPosition position, const QString& label,
                  int value)
{
    return InsertPair(rows, KeyInsertIndex(rows, selected, position), macro_event_type::kKeyDown,
                      macro_event_type::kKeyUp, label, value);
}

int InsertMousePair(std::vector<MacroEventRecord>& rows, int selected, InsertPosition position,
                    const QString& label, int button)
{
    const int end = static_cast<int>(rows.size());
    int at = end;
    // Unlike KeyInsertIndex, a selected last row means the end even for Before. With 3 rows, row 2
    // Before gives 3 here but 2 for keys.
    if (Valid(rows, selected) && selected != end - 1)
        at = position == InsertPosition::Before ? selected : selected + 1;
    return InsertPair(rows, at, macro_event_type::kMouseDown, macro_event_type::kMouseUp, label, button);
}

bool MoveRowUp(std::vector<MacroEventRecord>& rows, int index)
{
    if (!Valid(rows, index) || index == 0)
        return false;
    // The whole record moves, with its delayTime and recordIndex.
    std::swap(rows[index], rows[index - 1]);
    return true;
}

bool MoveRowDown(std::vector<MacroEventRecord>& rows, int index)
{
    if (!Valid(rows, index) || index + 1 >= static_cast<int>(rows.size()))
        return false;
    std::swap(rows[index], rows[index + 1]);
    return true;
}

bool DeleteRow(std::vector<MacroEventRecord>& rows, int index)
{
    if (!Valid(rows, index))
        return false;
    rows.erase(rows.begin() + index);
    return true;
}

MacroTableRoom RoomFor(int macros, int events)
{
    // The arguments come macros first, but the result lists events first. 33 macros and 900 events
    // give overEvents 20 and overMacros 1.
    return {std::max(0, events - macro_table::kMaxEvents), std::max(0, macros - macro_table::kSlots)};
}

QString TableTooFullMessage(const MacroTableRoom& room)
{
    QStringList parts;
    // The macro line comes before the event line, and the event line also gives the excess in
    // bytes. A room that fits gives an empty string.
    if (room.overMacros > 0)
        parts << GetText(text_id::kMacroTooManyMacros).arg(room.overMacros).arg(macro_table::kSlots);
    if (room.overEvents > 0)
        parts << GetText(text_id::kMacroTooManyEvents)
                     .arg(room.overEvents)
                     .arg(room.overEvents * static_cast<int>(macro_table::kEventSize))
                     .arg(macro_table::kMaxEvents);
    return parts.join(QLatin1Char('\n'));
}

QString NumberedName(const QString& prefix, int number)
{
    return QStringLiteral("%1 %2").arg(prefix, QString::number(number));
}

QString PasteName(const QString& copiedName, const std::vector<QString>& listedNames)
{
    const QString stem = copiedName + QStringLiteral(" -");
    // Names are searched linearly for each number. With "Copy - 1" listed, copying "Copy" gives
    // "Copy - 2".
    for (int n = 1; n <= kPasteNumbers; ++n) {
        const QString name = NumberedName(stem, n);
        if (std::find(listedNames.begin(), listedNames.end(), name) == listedNames.end())
            return name;
    }
    return {};
}

} // namespace kx
