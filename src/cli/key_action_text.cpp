// The command line's key names and key actions.
#include "cli/key_action_text.h"

#include "features/keys/key_assignment_rules.h"
#include "features/keys/key_value_lists.h"
#include "keyboard/key_chooser.h"
#include "keyboard/key_name.h"
#include "keyboard/modifier_bit.h"
#include "protocol/key_action.h"

#include <QStringList>
#include <array>
#include <span>

namespace kx {

namespace {

// Several rows may share a value. Find and NameOf both search a table from top to bottom, so an
// entry's position decides which of its names is printed.
struct Named
{
    int value;
    const char* name; // the first entry of a value is the name printed; later ones are aliases
};

// Usages and their names. Left modifiers print short ("Ctrl"): a plain "Ctrl" is what users type.
constexpr Named kKeyNames[] = {
    {0x28, "Enter"},       {0x28, "Return"},      {0x29, "Escape"},        {0x29, "Esc"},
    {0x2A, "Backspace"},   {0x2B, "Tab"},         {0x2C, "Space"},         {0x2D, "Minus"},
    {0x2E, "Equal"},       {0x2F, "LeftBracket"}, {0x30, "RightBracket"},  {0x31, "Backslash"},
    {0x32, "NonUsHash"},   {0x33, "Semicolon"},   {0x34, "Quote"},         {0x35, "Grave"},
    {0x36, "Comma"},       {0x37, "Period"},      {0x38, "Slash"},         {0x39, "CapsLock"},
    {0x39, "Caps"},        {0x46, "PrintScreen"}, {0x47, "ScrollLock"},    {0x48, "Pause"},
    {0x49, "Insert"},      {0x4A, "Home"},        {0x4B, "PageUp"},        {0x4C, "Delete"},
    {0x4D, "End"},         {0x4E, "PageDown"},    {0x4F, "Right"},         {0x50, "Left"},
    {0x51, "Down"},        {0x52, "Up"},          {0x53, "NumLock"},       {0x54, "KpDivide"},
    {0x55, "KpMultiply"},  {0x56, "KpMinus"},     {0x57, "KpPlus"},        {0x58, "KpEnter"},
    {0x62, "Kp0"},         {0x63, "KpPeriod"},    {0x64, "NonUsBackslash"}, {0x65, "Menu"},
    {0x65, "App"},         {0x87, "Ro"},          {0x88, "Kana"},          {0x89, "Yen"},
    {0x8A, "Henkan"},      {0x8B, "Muhenkan"},    {0x90, "HanYeong"},      {0x91, "Hanja"},
    {0xE0, "Ctrl"},        {0xE0, "LeftCtrl"},    {0xE0, "Control"},       {0xE0, "LeftControl"},
    {0xE1, "Shift"},       {0xE1, "LeftShift"},   {0xE2, "Alt"},           {0xE2, "LeftAlt"},
    {0xE3, "Win"},         {0xE3, "LeftWin"},     {0xE3, "Super"},         {0xE4, "RightCtrl"},
    {0xE4, "RightControl"}, {0xE5, "RightShift"}, {0xE6, "RightAlt"},      {0xE6, "AltGr"},
    {0xE7, "RightWin"},    {kUsageFn, "Fn"},
};

// Each group's prefix picks its own table, so one number can mean different things in different
// groups. For example, 0xE2 is Alt as a key but Mute as media. 0xCD reads back as PlayPause, its
// first name.
constexpr Named kMediaNames[] = {
    {0x183, "Player"},        {0xE9, "VolumeUp"},       {0xEA, "VolumeDown"},   {0xE2, "Mute"},
    {0xCD, "PlayPause"},      {0xCD, "Play"},           {0xB7, "Stop"},         {0xB6, "Previous"},
    {0xB5, "Next"},           {0x6F, "BrightnessUp"},   {0x70, "BrightnessDown"}, {0x223, "WebHome"},
    {0x227, "WebRefresh"},    {0x226, "WebStop"},       {0x224, "WebBack"},     {0x225, "WebForward"},
    {0x22A, "WebFavorites"},  {0x221, "WebSearch"},     {0x194, "Computer"},    {0x192, "Calculator"},
};

// Only these names are accepted after "Mouse:". Unlike Media: and Fn:, this group has no hex
// fallback.
constexpr Named kMouseNames[] = {
    {mouse_action::kLeftButton, "Left"},          {mouse_action::kMiddleButton, "Middle"},
    {mouse_action::kRightButton, "Right"},        {mouse_action::kLeftDoubleClick, "DoubleClick"},
    {mouse_action::kWheelUp, "WheelUp"},          {mouse_action::kWheelDown, "WheelDown"},
    {mouse_action::kForwardButton, "Forward"},    {mouse_action::kBackButton, "Back"},
};

// Keyboard functions other than Fn1 ("Fn:<name>") and the lighting functions ("Light:<name>").
constexpr Named kFunctionNames[] = {
    {1, "Lock"}, {2, "WinLock"}, {7, "Boot"}, {8, "Reset"}, {0xFF, "StandardLayer"},
};
// Light: values are stored with the same kind as Fn: values. Their numbers must therefore stay
// apart from kFunctionNames, and KeyActionText tries the function names first.
constexpr Named kLightNames[] = {
    {0x2E, "ModeNext"},      {0x2F, "ModePrevious"}, {0x30, "Mode"},         {0x31, "Test"},
    {0x33, "BrightnessDown"}, {0x32, "BrightnessUp"}, {0x34, "Brightness"},  {0x35, "Off"},
    {0x37, "SpeedDown"},     {0x36, "SpeedUp"},      {0x38, "Speed"},        {0x39, "Left"},
    {0x3A, "Right"},         {0x3B, "Trend"},        {0x3C, "ColourDown"},   {0x3D, "ColourUp"},
    {0x3E, "Colour"},
};

// KeyActionText indexes this by macroType minus assignment_kind::kDks, so the order here must
// match that numbering.
const char* const kAdvancedKinds[] = {"DKS", "MT", "TGL", "RS", "SOCD", "OKS"};

// Accepts only a hex number with a 0x or 0X prefix that falls in low..high; plain decimal such as
// "57" is refused. Example: "0x39" with range 1..0xFF gives 57.
std::optional<int> HexNumber(const QString& text, int low, int high)
{
    if (!text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return std::nullopt;
    bool ok = false;
    // An empty rest, as in "0x" on its own, fails the conversion and gives nothing.
    const int value = text.mid(2).toInt(&ok, 16);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Prints upper-case hex, zero-padded to at least `digits` digits; longer values are not cut.
// Example: Hex(0xCD, 3) gives "0x0CD", and Hex(0x183, 2) gives "0x183".
QString Hex(int value, int digits)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// Returns the value of the first entry whose name matches, ignoring case, so every alias in a
// table is accepted.
std::optional<int> Find(std::span<const Named> table, const QString& name)
{
    for (const Named& entry : table) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return std::nullopt;
}

// Returns empty when no entry has the value; the callers then print a hex form instead.
QString NameOf(std::span<const Named> table, int value)
{
    for (const Named& entry : table) {
        if (entry.value == value)
            return QLatin1String(entry.name);
    }
    return {};
}

// True for the eight usages from kUsageLeftControl upward. ModifiersOf relies on this to tell a
// single stored usage from a set of bits.
bool IsModifier(int usage)
{
    return usage >= kUsageLeftControl && usage <= kUsageLeftControl + 7;
}

// The modifier usages of a stored modifier value: one usage, or bits of the modifier byte.
std::vector<int> ModifiersOf(int value)
{
    if (IsModifier(value))
        return {value};
    // Each set bit of the low byte becomes kUsageLeftControl plus the bit index. Example: 3 gives
    // kUsageLeftControl and the usage after it; 0 gives an empty list.
    std::vector<int> usages;
    for (int bit = 0; bit < 8; ++bit) {
        if (value & (1 << bit))
            usages.push_back(kUsageLeftControl + bit);
    }
    return usages;
}

// Writes the message only when the caller passed a place for it.
QString Fail(QString* problem, const QString& text)
{
    if (problem != nullptr)
        *problem = text;
    return {};
}

// Reads "Mod+Mod+Key". Every part but the last must be a distinct modifier. The last part is the
// key and may itself be a modifier, so "Shift" alone assigns the Shift key.
std::optional<ParsedKeyAction> ParseKeys(const QString& text, QString* problem)
{
    // Splitting on '+' leaves an empty part for "Ctrl+" or a doubled '+', and ParseKeyName refuses
    // an empty name.
    const QStringList parts = text.split(QLatin1Char('+'));
    ParsedKeyAction action;
    action.values.macroType = assignment_kind::kKey;
    int bits = 0;
    std::vector<int> modifiers;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<int> usage = ParseKeyName(parts[i]);
        if (!usage) {
            Fail(problem, QStringLiteral("\"%1\" is no key name (try A, F1, CapsLock, Ctrl+C, Media:VolumeUp).")
                              .arg(parts[i]));
            return std::nullopt;
        }
        // The last part leaves the loop before the modifier check, which only applies to the parts
        // in front of it.
        if (i + 1 == parts.size()) {
            action.values.macroValue = *usage;
            break;
        }
        // Duplicates are caught through the bits gathered so far. So "Ctrl+Control+C" fails,
        // because both names give the same usage.
        if (!IsModifier(*usage) || (bits & ModifierBit(*usage)) != 0) {
            Fail(problem, QStringLiteral("\"%1\" is no modifier, or is given twice, in \"%2\".").arg(parts[i], text));
            return std::nullopt;
        }
        bits |= ModifierBit(*usage);
        modifiers.push_back(*usage);
    }
    // A single modifier is stored as its own usage, and ModifiersOf reads that back as one usage.
    // Example: "Ctrl+C" gives macroValue 0x04 + 2 = 0x06 and puts the Ctrl usage in macroValue2.
    if (modifiers.size() == 1) {
        action.values.macroValue2 = modifiers.front();
    } else if (!modifiers.empty()) {
        // Several modifiers are kept as bits; only the left ones, so the value cannot read as the
        // usage of a single modifier (0xE0 .. 0xE7).
        if ((bits & ~kChooserModifierMask) != 0) {
            Fail(problem, QStringLiteral("Right-hand modifiers combine with a key only alone (\"%1\").").arg(text));
            return std::nullopt;
        }
        action.values.macroValue2 = bits;
    }
    return action;
}

// Builds a row of the given kind and value. When the name lookup found nothing, it reports the
// text together with the group's examples.
std::optional<ParsedKeyAction> ValueAction(int kind, std::optional<int> value, const QString& text,
                                           const char* examples, QString* problem)
{
    if (!value) {
        Fail(problem, QStringLiteral("Unknown action \"%1\" (for example %2).").arg(text, QLatin1String(examples)));
        return std::nullopt;
    }
    ParsedKeyAction action;
    action.values.macroType = kind;
    action.values.macroValue = *value;
    return action;
}

} // namespace

// Tries, in order: hex, a single letter or digit, F-keys, Kp1..Kp9, then the name table.
// KeyNameText prints the same short forms.
std::optional<int> ParseKeyName(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    // Hex key names are limited to one byte here.
    if (const std::optional<int> hex = HexNumber(name, 1, 0xFF))
        return hex;
    // Example: "c" is upper-cased to C and gives 0x04 + 2 = 0x06. "1" gives 0x1E and "0" gives
    // 0x27, so 0 follows 9.
    if (name.size() == 1) {
        const QChar c = name.front().toUpper();
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return 0x04 + (c.unicode() - 'A');
        if (c == QLatin1Char('0'))
            return 0x27;
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return 0x1E + (c.unicode() - '1');
    }
    // A lone "F" never gets here; it was already taken as the letter above.
    if (name.size() >= 2 && name.front().toUpper() == QLatin1Char('F')) {
        bool ok = false;
        const int number = name.mid(1).toInt(&ok);
        // A leading zero is refused, so "F01" is no key. F1..F12 count up from 0x3A and F13..F24
        // from 0x68. Example: "F12" gives 0x3A + 11 = 0x45, and "F13" gives 0x68.
        if (ok && name.at(1) != QLatin1Char('0') && number >= 1 && number <= 24)
            return number <= 12 ? 0x3A + number - 1 : 0x68 + number - 13;
    }
    // Kp0 is outside this range; it is found in the name table instead.
    if (name.size() == 3 && name.startsWith(QLatin1String("Kp"), Qt::CaseInsensitive) && name.at(2) >= QLatin1Char('1') &&
        name.at(2) <= QLatin1Char('9'))
        return 0x59 + (name.at(2).unicode() - '1');
    return Find(kKeyNames, name);
}

// The computed ranges are checked before the table, so these keys print in the short form
// ParseKeyName reads. Any other usage takes the table's first name, or else two-digit hex.
// Example: 0x45 gives "F12", and 0x62 misses every range and gives "Kp0".
QString KeyNameText(int usage)
{
    if (usage >= 0x04 && usage <= 0x1D)
        return QChar(u'A' + (usage - 0x04));
    if (usage >= 0x1E && usage <= 0x26)
        return QString::number(usage - 0x1E + 1);
    if (usage == 0x27)
        return QStringLiteral("0");
    if (usage >= 0x3A && usage <= 0x45)
        return QStringLiteral("F%1").arg(usage - 0x3A + 1);
    if (usage >= 0x68 && usage <= 0x73)
        return QStringLiteral("F%1").arg(usage - 0x68 + 13);
    if (usage >= 0x59 && usage <= 0x61)
        return QStringLiteral("Kp%1").arg(usage - 0x59 + 1);
    const QString name = NameOf(kKeyNames, usage);
    return name.isEmpty() ? Hex(usage, 2) : name;
}

// The fixed words Disable, None and Fn1 are checked before the colon split. Text without a colon
// is read as a key with optional modifiers.
std::optional<ParsedKeyAction> ParseKeyAction(const QString& text, QString* problem)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        Fail(problem, QStringLiteral("No action given (for example Ctrl+C, Media:VolumeUp or Disable)."));
        return std::nullopt;
    }
    if (trimmed.compare(QLatin1String("Disable"), Qt::CaseInsensitive) == 0) {
        ParsedKeyAction action;
        action.values.macroType = assignment_kind::kDisabled;
        action.values.macroValue = 1;
        return action;
    }
    // "None" yields a default-constructed action.
    if (trimmed.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        return ParsedKeyAction{};
    if (trimmed.compare(QLatin1String("Fn1"), Qt::CaseInsensitive) == 0)
        return ValueAction(assignment_kind::kFunction, kFunctionFn1, trimmed, "", problem);

    // Only the first colon splits the text, so the name after it may itself contain colons. The
    // group word is matched ignoring case.
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return ParseKeys(trimmed, problem);
    const QString group = trimmed.left(colon);
    const QString name = trimmed.mid(colon + 1);
    const auto is = [&group](const char* word) { return group.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("Media")) {
        std::optional<int> value = Find(kMediaNames, name);
        // Media falls back to hex up to 0xFFFF, which is the form KeyActionText prints for unnamed
        // media values.
        if (!value)
            value = HexNumber(name, 1, 0xFFFF);
        return ValueAction(assignment_kind::kMedia, value, trimmed, "Media:VolumeUp, Media:PlayPause", problem);
    }
    if (is("Mouse"))
        return ValueAction(assignment_kind::kMouse, Find(kMouseNames, name), trimmed, "Mouse:Left, Mouse:WheelUp",
                           problem);
    if (is("Fn")) {
        std::optional<int> value = Find(kFunctionNames, name);
        // Fn: and Light: share the function kind, so "Fn:0x30" gives the same value as
        // "Light:Mode" and prints back as "Light:Mode".
        if (!value)
            value = HexNumber(name, 1, 0xFFFF);
        return ValueAction(assignment_kind::kFunction, value, trimmed, "Fn1, Fn:WinLock", problem);
    }
    if (is("Light"))
        return ValueAction(assignment_kind::kFunction, Find(kLightNames, name), trimmed,
                           "Light:ModeNext, Light:BrightnessUp", problem);
    if (is("Macro")) {
        if (name.isEmpty()) {
            Fail(problem, QStringLiteral("Name the macro: Macro:NAME (see \"macro list\")."));
            return std::nullopt;
        }
        ParsedKeyAction action;
        action.values.macroType = assignment_kind::kMacro;
        bool isNumber = false;
        // "#5" selects macro id 5 directly. Any other name, including "#0" or "#x", is kept in
        // macroName for the caller to resolve.
        const int id = name.mid(1).toInt(&isNumber);
        if (name.startsWith(QLatin1Char('#')) && isNumber && id > 0)
            action.values.macroValue = id;
        else
            action.macroName = name;
        return action;
    }
    if (is("Advanced")) {
        Fail(problem, QStringLiteral("Advanced keys are made on the window program's advanced-key page."));
        return std::nullopt;
    }
    Fail(problem, QStringLiteral("Unknown action \"%1\" (groups: Media:, Mouse:, Macro:, Fn:, Light:).").arg(trimmed));
    return std::nullopt;
}

// Prints each row kind in the form ParseKeyAction reads, so a printed action can be typed back in,
// except for the Advanced and Unknown forms.
QString KeyActionText(const AssignmentValues& values, const MacroNameFn& macroName)
{
    switch (values.macroType) {
    case assignment_kind::kNone:
        return QStringLiteral("None");
    case assignment_kind::kDisabled:
        return QStringLiteral("Disable");
    case assignment_kind::kKey: {
        QString text;
        // The modifiers come first, each followed by '+'. Example: macroValue2 3 with macroValue
        // 0x06 prints the two lowest modifier usages, then C.
        for (int usage : ModifiersOf(values.macroValue2))
            text += KeyNameText(usage) + QLatin1Char('+');
        return text + KeyNameText(values.macroValue);
    }
    case assignment_kind::kMedia: {
        const QString name = NameOf(kMediaNames, values.macroValue);
        // An unnamed media value prints as at least three hex digits, which the Media: hex
        // fallback accepts back.
        return QStringLiteral("Media:") + (name.isEmpty() ? Hex(values.macroValue, 3) : name);
    }
    case assignment_kind::kMouse: {
        const QString name = NameOf(kMouseNames, values.macroValue);
        return name.isEmpty() ? QStringLiteral("None") : QStringLiteral("Mouse:") + name;
    }
    case assignment_kind::kFunction: {
        // The order is Fn1, then function names, then light names, then hex under Fn:, which Fn:
        // parsing also reads back.
        if (values.macroValue == kFunctionFn1)
            return QStringLiteral("Fn1");
        if (const QString name = NameOf(kFunctionNames, values.macroValue); !name.isEmpty())
            return QStringLiteral("Fn:") + name;
        if (const QString name = NameOf(kLightNames, values.macroValue); !name.isEmpty())
            return QStringLiteral("Light:") + name;
        return QStringLiteral("Fn:") + Hex(values.macroValue, 3);
    }
    case assignment_kind::kMacro: {
        // Without a lookup function, every macro prints by its id.
        const QString name = macroName ? macroName(values.macroValue) : QString();
        // A name that would read as something else is given by the macro's id instead.
        if (name.isEmpty() || name.startsWith(QLatin1Char('#')) || name != name.trimmed())
            return QStringLiteral("Macro:#%1").arg(values.macroValue);
        return QStringLiteral("Macro:") + name;
    }
    default:
        break;
    }
    // Kinds not handled by the switch are mapped onto kAdvancedKinds by their distance from kDks.
    // Example: kDks + 4 prints "Advanced:SOCD:<macroValue>".
    const int kind = values.macroType - assignment_kind::kDks;
    if (kind >= 0 && kind < static_cast<int>(std::size(kAdvancedKinds))) {
        // The store's kinds run DKS, MT, TGL, RS, SOCD, OKS.
        return QStringLiteral("Advanced:%1:%2").arg(QLatin1String(kAdvancedKinds[kind])).arg(values.macroValue);
    }
    // "Unknown" is not a group ParseKeyAction knows, so this text cannot be read back.
    return QStringLiteral("Unknown:%1").arg(values.macroType);
}

// Builds the label the window draws on the key, falling back to KeyActionText where the window has
// none.
QString KeyActionLabel(const AssignmentValues& values, int macroSteps)
{
    switch (values.macroType) {
    case assignment_kind::kKey: {
        const std::vector<int> modifiers = ModifiersOf(values.macroValue2);
        int bits = 0;
        for (int usage : modifiers)
            bits |= ModifierBit(usage);
        // If every modifier lies within kChooserModifierMask, the chooser's composed label is
        // used. Otherwise, with a right-hand modifier, the KeyName names are joined with '+'.
        if ((bits & ~kChooserModifierMask) == 0)
            return ComposeKeyChoice(values.macroValue, bits).label;
        QString label;
        for (int usage : modifiers)
            label += KeyName(usage) + QLatin1Char('+');
        return label + KeyName(values.macroValue);
    }
    case assignment_kind::kMacro:
        return MacroKeyLabel(values.macroValue, macroSteps);
    case assignment_kind::kMedia:
    case assignment_kind::kFunction: {
        // Only categories whose assignment kind matches the row's kind are searched. The first
        // item with the same value and a non-empty label wins.
        for (KeyCategory category : {KeyCategory::Media, KeyCategory::System, KeyCategory::Lighting}) {
            if (AssignmentKindOf(category) != values.macroType)
                continue;
            for (const KeyValueItem& item : KeyValueItems(category, {})) {
                if (item.value == values.macroValue && !item.label.isEmpty())
                    return item.label;
            }
        }
        return KeyActionText(values);
    }
    case assignment_kind::kMouse:
        // Drops the six characters of "Mouse:". For an unnamed value KeyActionText returns "None",
        // which leaves an empty label.
        return KeyActionText(values).mid(6);
    // None, Disable and the advanced kinds get no label here.
    default:
        return {};
    }
}

} // namespace kx
