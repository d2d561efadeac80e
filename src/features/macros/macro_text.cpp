// Text to key strokes on a US layout.
#include "features/macros/macro_text.h"

#include "features/macros/macro_rules.h"
#include "keyboard/scan_code_table.h"
#include "protocol/macro_table_codec.h"

#include <array>

namespace kx {

namespace {

// The stored value of the left Shift (modifiers are stored by their usage).
constexpr int kLeftShiftValue = 225;

// One key that types a character plain, and another character with Shift held.
struct SymbolKey
{
    char plain;
    char shifted;
    int virtualKey;
};

constexpr std::array<SymbolKey, 21> kSymbols{{
    {'1', '!', 0x31}, {'2', '@', 0x32}, {'3', '#', 0x33}, {'4', '$', 0x34}, {'5', '%', 0x35},
    {'6', '^', 0x36}, {'7', '&', 0x37}, {'8', '*', 0x38}, {'9', '(', 0x39}, {'0', ')', 0x30},
    {'-', '_', 0xBD}, {'=', '+', 0xBB}, {'[', '{', 0xDB}, {']', '}', 0xDD}, {'\\', '|', 0xDC},
    {';', ':', 0xBA}, {'\'', '"', 0xDE}, {',', '<', 0xBC}, {'.', '>', 0xBE}, {'/', '?', 0xBF},
    {'`', '~', 0xC0},
}};

std::optional<TextStroke> StrokeOf(QChar c)
{
    const char16_t u = c.unicode();
    // Capitals share the letter's code and only set shift: 'c' and 'C' both give 0x43, the second
    // with shift.
    if (u >= u'a' && u <= u'z')
        return TextStroke{0x41 + (u - u'a'), false};
    if (u >= u'A' && u <= u'Z')
        return TextStroke{0x41 + (u - u'A'), true};
    if (u == u' ')
        return TextStroke{0x20, false};
    // Only '\n' is typed, as a return. '\r' and any character outside this function, such as an
    // accented letter, are untypable.
    if (u == u'\n')
        return TextStroke{0x0D, false};
    if (u == u'\t')
        return TextStroke{0x09, false};
    // Each entry is checked for its plain character first, then its shifted one, so '!' is found
    // as the shifted form of '1'.
    for (const SymbolKey& symbol : kSymbols) {
        if (u == static_cast<char16_t>(symbol.plain))
            return TextStroke{symbol.virtualKey, false};
        if (u == static_cast<char16_t>(symbol.shifted))
            return TextStroke{symbol.virtualKey, true};
    }
    return std::nullopt;
}

MacroEventRecord KeyRow(int type, int value)
{
    MacroEventRecord row;
    row.type = type;
    row.value = value;
    row.delayTime = macro_limits::kInsertedDelayMs;
    const ScanCodeKey* key = KeyOfStoredValue(value);
    // A key missing from the scan code table shows its number as the label.
    row.desc = key != nullptr ? QString::fromUtf8(key->label) : QString::number(value);
    return row;
}

} // namespace

TypedText StrokesOfText(const QString& text)
{
    std::vector<TextStroke> strokes;
    for (const QChar c : text) {
        const std::optional<TextStroke> stroke = StrokeOf(c);
        // The first untypable character discards every stroke found so far. An empty text gives an
        // empty but present list and a null QChar.
        if (!stroke)
            return {std::nullopt, c};
        strokes.push_back(*stroke);
    }
    return {std::move(strokes), QChar()};
}

int InsertTextStrokes(std::vector<MacroEventRecord>& rows, int selected, InsertPosition position,
                      const std::vector<TextStroke>& strokes)
{
    std::vector<MacroEventRecord> typed;
    for (const TextStroke& stroke : strokes) {
        if (stroke.shift)
            typed.push_back(KeyRow(macro_event_type::kKeyDown, kLeftShiftValue));
        typed.push_back(KeyRow(macro_event_type::kKeyDown, stroke.virtualKey));
        typed.push_back(KeyRow(macro_event_type::kKeyUp, stroke.virtualKey));
        if (stroke.shift)
            typed.push_back(KeyRow(macro_event_type::kKeyUp, kLeftShiftValue));
    }
    // The index is taken from the rows before inserting, so the typed rows land as one contiguous
    // block. Empty strokes insert nothing and still return that index.
    const int at = KeyInsertIndex(rows, selected, position);
    rows.insert(rows.begin() + at, typed.begin(), typed.end());
    return at;
}

} // namespace kx
