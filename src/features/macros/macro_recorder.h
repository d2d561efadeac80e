// Recording a macro from key events: delays from the events' own timestamps, held keys tracked
// so repeats are dropped and keys still down are released when the recording stops, and the
// limit that ends a recording.
#pragma once

#include "features/macros/macro_rules.h"
#include "store/records.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace kx {

// One key event as the window received it.
struct RecordedKey
{
    bool pressed = false;
    int value = 0; // stored value: the virtual-key code, 224 .. 231 for the modifiers
    QString label;
    std::uint64_t timestampMs = 0; // the event's own time
    bool autoRepeat = false;
};

// The key of a native scan code (X11 / Wayland key code) as a recorder event; value 0 when the
// key is not one the keyboard's macros can hold.
RecordedKey RecordedKeyOfScanCode(quint32 nativeScanCode, bool pressed, std::uint64_t timestampMs, bool autoRepeat);

class MacroRecorder
{
public:
    enum class Outcome
    {
        Recorded,
        Ignored,      // no key, or a repeat of a held key
        LimitReached, // recorded, and the recording has stopped
    };

    // Starts afresh: the rows are emptied (a recording replaces the macro's events).
    void Start(DelayMode mode, int fixedDelayMs, int limit);
    Outcome Add(const RecordedKey& key);
    // Ends the recording: every key still held gets its release, after the fixed delay in
    // fixed mode and 10 ms in measured mode.
    void Stop();

    bool Recording() const { return m_recording; }
    const std::vector<MacroEventRecord>& Rows() const { return m_rows; }
    int Limit() const { return m_limit; }

private:
    void Append(bool pressed, int value, const QString& label, std::optional<int> previousDelay);

    bool m_recording = false;
    DelayMode m_mode = DelayMode::Measured;
    int m_fixedDelayMs = 0;
    int m_limit = 0;
    std::optional<std::uint64_t> m_lastTimestamp;
    std::vector<MacroEventRecord> m_rows;
    std::vector<std::pair<int, QString>> m_held; // in the order pressed
};

} // namespace kx
