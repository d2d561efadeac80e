// Macro files fed arbitrary bytes. A file that is accepted holds at most the events the keyboard
// takes, and writing what was read then reading it again must give the same macro and events:
// names and labels with markup characters and any text survive the round trip.
#include "features/macros/macro_file.h"
#include "protocol/macro_table_codec.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool SameEvents(const std::vector<kx::MacroEventRecord>& a, const std::vector<kx::MacroEventRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].desc != b[i].desc || a[i].type != b[i].type || a[i].value != b[i].value ||
            a[i].delayTime != b[i].delayTime || a[i].recordIndex != b[i].recordIndex)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const kx::MacroFileRead read = kx::ReadMacroBytes(bytes);
    if (!read.Ok()) {
        Check(read.content.events.empty());
        return 0;
    }
    Check(static_cast<int>(read.content.events.size()) <= kx::macro_table::kMaxEvents);
    const kx::MacroFileContent& first = read.content;
    const QString text = kx::MacroFileText(first.macro, first.events);
    const kx::MacroFileRead again = kx::ReadMacroBytes(text.toUtf8());
    Check(again.Ok());
    // A name or label with a character XML cannot carry (a control character, a lone surrogate)
    // need not come back; everything else must.
    auto carried = [](const QString& s) {
        for (QChar c : s) {
            if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.isSurrogate() ||
                c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
                return false;
        }
        return true;
    };
    bool plain = carried(first.macro.name);
    for (const kx::MacroEventRecord& event : first.events)
        plain = plain && carried(event.desc);
    if (!plain)
        return 0;
    Check(again.content.macro.name == first.macro.name);
    Check(again.content.macro.playTimes == first.macro.playTimes);
    Check(again.content.macro.delayType == first.macro.delayType);
    Check(again.content.macro.delayTime == first.macro.delayTime);
    Check(SameEvents(again.content.events, first.events));
    return 0;
}
