// The configuration keys every profile receives, their default values, and number helpers.
#include "store/default_config.h"

#include <limits>

namespace kx {

// Values are stored as text and inserted in this order. A new row needs kDefaultConfigCount raised
// as well: an extra initializer does not compile, and a missing one leaves a row whose key and
// value are null pointers.
const std::array<DefaultConfigRow, kDefaultConfigCount> kDefaultConfig = {{
    {"version", "1.0.1"},
    {"keyboard_layout", "1"},
    {"fn_layer", "0"},
    {"fn_switch", "0"},
    {"lightmode", "1"},
    {"sleep_time", "2"},
    {"key_respondtime", "2"},
    {"sleep_light", "0"},
    {"userlight", "0"},
    {"customlight", "0"},
    {"customlight_run", "0"},
    {"enable_light", "1"},
    {"enable_music", "0"},
    {"gamemode", "0"},
    {"disable_alttab", "0"},
    {"disable_altf4", "0"},
    {"disable_win", "0"},
    {"default_color1", "8331093"},
    {"default_color2", "4114939"},
    {"default_color3", "65280"},
    {"default_color4", "16776960"},
    {"default_color5", "255"},
    {"default_color6", "14237951"},
    {"default_color7", "14237951"},
    {"default_color8", "16777215"},
    {"perf_rapidtrigger_mode", "1"},
    {"perf_sensitivity_mode", "1"},
    {"perf_continuerapidtrigger_mode", "0"},
    {"global_key_actuation", "75"},
    {"global_sensitivity_pos", "5"},
    {"global_rt1_pos", "5"},
    {"global_rt2_pos", "5"},
    {"tick_rate", "0"},
    {"debounce_level", "0"},
    {"reporte_rate", "1"},
    {"perf_tachyon_mode", "0"},
    {"perf_bottomrapidtrigger_mode", "0"},
    {"dead_zone", "0"},
    {"dead_zone_topvalue", "0"},
    {"dead_zone_bottomvalue", "10"},
    {"actuation_check", "0"},
    {"debug_mode", "0"},
    {"switch_type", "3"},
    {"key_profile_preset", "0"},
}};

// Reads one optional sign and then decimal digits, stopping at the first other character. For
// example, " -42abc" gives -42, "abc" gives 0, and "+-5" gives 0 because the second sign ends the
// digit loop.
int ConfigNumber(const QString& text)
{
    qsizetype i = 0;
    // Only space, tab, newline and carriage return are skipped, so text starting with any other
    // blank reads as 0.
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate in 64 bits and clamp, so a long digit string cannot overflow.
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // The cap is one above INT_MAX so that a minus sign can still reach exactly INT_MIN.
        // "-99999999999" gives -2147483648, while "99999999999" stops at 2147483648 here and
        // becomes 2147483647 below.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            value = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        value = std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Plain decimal with a leading minus only, so ConfigNumber(ConfigText(n)) returns n for every int.
QString ConfigText(int value)
{
    return QString::number(value);
}

} // namespace kx
