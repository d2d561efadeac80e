// The recorder.
#include "features/macros/macro_recorder.h"

#include "keyboard/scan_code_table.h"
#include "protocol/macro_table_codec.h"

#include <algorithm>

namespace kx {

RecordedKey RecordedKeyOfScanCode(quint32 nativeScanCode, bool pressed, std::uint64_t timestampMs, bool autoRepeat)
{
    RecordedKey key;
    key.pressed = pressed;
    key.timestampMs = timestampMs;
    key.autoRepeat = autoRepeat;
    const ScanCodeKey* found = KeyOfNativeScanCode(nativeScanCode);
    // An unknown scan code returns here with value 0 and an empty label, which Add then ignores. A
    // consumer key always stores its virtual key, even when its usage passes IsMacroModifier.
    if (found == nullptr)
        return key;
    // The eight modifiers are stored by their usage, everything else by its virtual key.
    key.value = !found->consumer && IsMacroModifier(found->usage) ? found->usage : found->virtualKey;
    key.label = QString::fromUtf8(found->label);
    return key;
}

// Only Start clears the rows, the held keys and the last timestamp. Add is ignored until Start
// runs, and a second Start drops the previous take.
void MacroRecorder::Start(DelayMode mode, int fixedDelayMs, int limit)
{
    m_recording = true;
    m_mode = mode;
    m_fixedDelayMs = fixedDelayMs;
    m_limit = limit;
    m_lastTimestamp.reset();
    m_rows.clear();
    m_held.clear();
}

MacroRecorder::Outcome MacroRecorder::Add(const RecordedKey& key)
{
    if (!m_recording || key.value == 0)
        return Outcome::Ignored;
    // Held keys are matched by stored value alone, so two scan codes that give the same value
    // count as one key.
    const auto held = std::find_if(m_held.begin(), m_held.end(), [&](const auto& h) { return h.first == key.value; });
    if (key.pressed && (key.autoRepeat || held != m_held.end()))
        return Outcome::Ignored; // a key held down repeats; only its first press counts
    if (!key.pressed && key.autoRepeat)
        return Outcome::Ignored;

    std::optional<int> previousDelay;
    switch (m_mode) {
    case DelayMode::Measured: {
        std::uint64_t elapsed = 0;
        // The first recorded event, or one whose timestamp is not later than the last, gives 0,
        // and Append treats 0 as no delay. A 40 s gap is capped at 31000 ms.
        if (m_lastTimestamp && key.timestampMs > *m_lastTimestamp)
            elapsed = key.timestampMs - *m_lastTimestamp;
        previousDelay = static_cast<int>(std::min<std::uint64_t>(elapsed, macro_limits::kMaxRecordedDelayMs));
        break;
    }
    case DelayMode::Fixed:
        previousDelay = m_fixedDelayMs;
        break;
    case DelayMode::None:
        break;
    }
    // This is set only for events that are kept, so the next gap is measured from the last
    // recorded row and not from an ignored repeat.
    m_lastTimestamp = key.timestampMs;
    // A release of a key that is not in m_held is still recorded; only the held list is left
    // alone.
    if (key.pressed)
        m_held.emplace_back(key.value, key.label);
    else if (held != m_held.end())
        m_held.erase(held);
    Append(key.pressed, key.value, key.label, previousDelay);
    // The limit is checked after appending. With limit 5 the sixth row stops the recording, and
    // Stop may then add releases for held keys beyond that.
    if (static_cast<int>(m_rows.size()) > m_limit) {
        Stop();
        return Outcome::LimitReached;
    }
    return Outcome::Recorded;
}

void MacroRecorder::Stop()
{
    if (!m_recording)
        return;
    // Keys still down would stay down on the keyboard after the macro played.
    const std::vector<std::pair<int, QString>> held = m_held;
    // Releases go in reverse press order: Ctrl then C held give C up, then Ctrl up. In None mode
    // they carry no delay.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        std::optional<int> delay;
        if (m_mode == DelayMode::Fixed)
            delay = m_fixedDelayMs;
        else if (m_mode == DelayMode::Measured)
            delay = macro_limits::kInsertedDelayMs;
        Append(false, it->first, it->second, delay);
    }
    m_held.clear();
    m_recording = false;
    m_lastTimestamp.reset();
}

// The delay is written onto the previous row, which is why Add works out the gap before this row
// is appended. With no rows yet, the delay is dropped.
void MacroRecorder::Append(bool pressed, int value, const QString& label, std::optional<int> previousDelay)
{
    // Every row's delay is the wait until the next row; the newest keeps 0 until one follows.
    if (previousDelay && *previousDelay != 0 && !m_rows.empty())
        m_rows.back().delayTime = *previousDelay;
    MacroEventRecord row;
    row.type = pressed ? macro_event_type::kKeyDown : macro_event_type::kKeyUp;
    row.value = value;
    row.desc = label;
    row.delayTime = 0;
    row.recordIndex = static_cast<int>(m_rows.size());
    m_rows.push_back(row);
}

} // namespace kx
