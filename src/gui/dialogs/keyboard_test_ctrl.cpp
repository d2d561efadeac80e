// The key test's picture.
#include "gui/dialogs/keyboard_test_ctrl.h"

#include "gui/widgets/manager.h"
#include "gui/widgets/theme.h"

#include <QPainter>
#include <QPixmap>

namespace kx {

namespace {

// Sizes in design units: a 50-unit key plus a 3-unit gap gives the 53-unit step that Run moves by.
constexpr int kKey = 50;
constexpr int kPitch = 53;

// right and bottom are edges, not sizes; -1 means one standard key, so Add at left 0, top 60 gives
// 0,60 to 50,110. Wide or tall keys pass their own edges, as Backspace does with 689 to 792.
void Add(std::vector<KeyTestItem>& items, const QString& label, int code, int left, int top, int right = -1,
         int bottom = -1, const QString& icon = {})
{
    KeyTestItem item;
    item.label = label;
    item.code = code;
    item.icon = icon;
    item.rect = {left, top, right < 0 ? left + kKey : right, bottom < 0 ? top + kKey : bottom};
    items.push_back(item);
}

// Keys of one size following each other from `left`.
void Run(std::vector<KeyTestItem>& items, std::initializer_list<std::pair<const char*, int>> keys, int left, int top)
{
    // Each key starts one pitch after the last: F1 at 106, F2 at 159, F3 at 212, F4 at 265.
    for (const auto& [label, code] : keys) {
        Add(items, QString::fromUtf8(label), code, left, top);
        left += kPitch;
    }
}

} // namespace

// Coordinates are design units of the 1186 x 420 picture, and codes are HID keyboard usages (A is
// 4), with media keys offset by kKeyTestConsumerBase.
std::vector<KeyTestItem> FullSizeKeyTestItems()
{
    std::vector<KeyTestItem> items;
    // Row 0.
    Add(items, QStringLiteral("Esc"), 41, 0, 0);
    Run(items, {{"F1", 58}, {"F2", 59}, {"F3", 60}, {"F4", 61}}, 106, 0);
    Run(items, {{"F5", 62}, {"F6", 63}, {"F7", 64}, {"F8", 65}}, 344, 0);
    Run(items, {{"F9", 66}, {"F10", 67}, {"F11", 68}, {"F12", 69}}, 583, 0);
    Run(items, {{"Print", 70}, {"Scroll", 71}, {"Pause", 72}}, 805, 0);
    // Row 1.
    Run(items, {{"~", 53}, {"1", 30}, {"2", 31}, {"3", 32}, {"4", 33}, {"5", 34}, {"6", 35}, {"7", 36}, {"8", 37},
                {"9", 38}, {"0", 39}, {"-", 45}, {"=", 46}},
        0, 60);
    Add(items, QStringLiteral("Backspace"), 42, 689, 60, 792);
    Run(items, {{"Insert", 73}, {"Home", 74}, {"PgUp", 75}}, 805, 60);
    Run(items, {{"Num", 83}, {"/", 84}, {"*", 85}, {"-", 86}}, 974, 60);
    // Row 2.
    Add(items, QStringLiteral("Tab"), 43, 0, 111, 70);
    Run(items, {{"Q", 20}, {"W", 26}, {"E", 8}, {"R", 21}, {"T", 23}, {"Y", 28}, {"U", 24}, {"I", 12}, {"O", 18},
                {"P", 19}},
        73, 111);
    Add(items, QStringLiteral("{\n["), 47, 603, 111);
    Add(items, QStringLiteral("}\n]"), 48, 656, 111);
    Add(items, QStringLiteral("|\n\\"), 49, 709, 111, 792);
    Run(items, {{"Delete", 76}, {"End", 77}, {"PgDn", 78}}, 805, 111);
    Run(items, {{"7", 95}, {"8", 96}, {"9", 97}}, 974, 111);
    // Keypad + and keypad Enter each span two rows: + runs from 111 to 214 across rows 2 and 3,
    // Enter from 213 to 314 across rows 4 and 5.
    Add(items, QStringLiteral("+"), 87, 1133, 111, 1183, 214);
    // Row 3.
    Add(items, QStringLiteral("CapsLock"), 57, 0, 162, 85);
    Run(items, {{"A", 4}, {"S", 22}, {"D", 7}, {"F", 9}, {"G", 10}, {"H", 11}, {"J", 13}, {"K", 14}, {"L", 15}}, 88,
        162);
    Add(items, QStringLiteral(":\n;"), 51, 565, 162);
    Add(items, QStringLiteral("\"\n'"), 52, 618, 162);
    Add(items, QStringLiteral("Enter"), 40, 671, 162, 792);
    Run(items, {{"4", 92}, {"5", 93}, {"6", 94}}, 974, 162);
    // Row 4.
    Add(items, QStringLiteral("Shift_L"), 225, 0, 213, 100);
    Run(items, {{"Z", 29}, {"X", 27}, {"C", 6}, {"V", 25}, {"B", 5}, {"N", 17}, {"M", 16}}, 103, 213);
    Add(items, QStringLiteral(",\n<"), 54, 474, 213);
    Add(items, QStringLiteral(".\n>"), 55, 527, 213);
    Add(items, QStringLiteral("/\n?"), 56, 580, 213);
    Add(items, QStringLiteral("Shift_R"), 229, 633, 213, 792);
    // The up arrow at 858 sits above the middle one of the three arrows that row 5 places at 805,
    // 858 and 911.
    Add(items, QStringLiteral("\u2191"), 82, 858, 213);
    Run(items, {{"1", 89}, {"2", 90}, {"3", 91}}, 974, 213);
    Add(items, QStringLiteral("Enter"), 88, 1133, 213, 1183, 314);
    // Row 5.
    Add(items, QStringLiteral("Ctrl_L"), 224, 0, 264, 70);
    Add(items, QStringLiteral("Win_L"), 227, 73, 264, 143);
    Add(items, QStringLiteral("Alt_L"), 226, 146, 264, 216);
    Add(items, QStringLiteral("Space"), 44, 219, 264, 500);
    Add(items, QStringLiteral("Alt_R"), 230, 503, 264, 573);
    Add(items, QStringLiteral("Win_R"), 231, 576, 264, 646);
    Add(items, QStringLiteral("Menu"), 101, 649, 264, 719);
    Add(items, QStringLiteral("Ctrl_R"), 228, 722, 264, 792);
    Run(items, {{"\u2190", 80}, {"\u2193", 81}, {"\u2192", 79}}, 805, 264);
    Add(items, QStringLiteral("0"), 98, 974, 264);
    // The keypad "." spans two key widths, from 1027 to 1130.
    Add(items, QStringLiteral("."), 99, 1027, 264, 1130, 315);
    // Row 6: media keys, icons only.
    // The icons are the skin's; where the skin has none the key shows its short name.
    const char* const names[] = {"Back", "Fwd", "Refresh", "Stop", "Search", "Fav", "Home", "PC", "Mail",
                                 "Calc", "Media", "Play", "Stop", "Prev", "Next", "Mute", "Vol-", "Vol+"};
    // Consumer usages paired with skin icons; names is read at the same index, so both arrays must
    // keep the same order and length, 18 entries each.
    const std::pair<int, const char*> media[] = {
        {548, "icon/icon_web_backward.png"}, {549, "icon/icon_web_foreward.png"}, {551, "icon/icon_web_refresh.png"},
        {550, "icon/icon_web_stop.png"},     {545, "icon/icon_web_search.png"},   {554, "icon/icon_favorites.png"},
        {547, "icon/icon_home.png"},         {404, "icon/icon_pc.png"},           {394, "icon/icon_email.png"},
        {402, "icon/icon_cal.png"},          {387, "icon/icon_multimedia.png"},   {205, "icon/icon_playpause.png"},
        {183, "icon/icon_stop.png"},         {182, "icon/icon_pre.png"},          {181, "icon/icon_next.png"},
        {226, "icon/icon_vol_mute.png"},     {234, "icon/icon_vol_down.png"},     {233, "icon/icon_vol_up.png"}};
    int left = 0;
    int named = 0;
    for (const auto& [usage, icon] : media) {
        // The label stays empty so paintEvent shows desc when the skin has no icon; 18 keys one
        // pitch apart end at 17 x 53 + 50 = 951.
        Add(items, QString(), kKeyTestConsumerBase + usage, left, 319, -1, -1, QString::fromLatin1(icon));
        items.back().desc = QString::fromLatin1(names[named++]);
        left += kPitch;
    }
    // Row 7.
    Run(items, {{"K14(\uFFE5)", 137}, {"K42", 50}, {"K45", 100}, {"K56", 135}, {"\u7121\u5909\u63DB", 139},
                {"\u6F22\u5B57", 145}, {"\u5909\u63DB", 138}, {"\u304B\u306A", 136}, {"\uD55C\uC789", 144},
                {"F13", 104}, {"F14", 105}, {"F15", 106}, {"F16", 107}, {"F17", 108}, {"F18", 109}, {"F19", 110},
                {"F20", 111}, {"F21", 112}, {"F22", 113}, {"F23", 114}, {"F24", 115}},
        0, 370);
    // The last row of 21 keys ends at 20 x 53 + 50 = 1110 and reaches down to 420, the picture's
    // design height.
    return items;
}

KeyboardTestCtrl::KeyboardTestCtrl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

// Marks every item carrying the code, not just the first one; the widget repaints only when
// something matched.
bool KeyboardTestCtrl::SetKeyState(int code, KeyTestState state)
{
    bool found = false;
    for (KeyTestItem& item : m_items) {
        if (item.code == code) {
            item.state = state;
            found = true;
        }
    }
    if (found)
        update();
    return found;
}

void KeyboardTestCtrl::ResetKeyState()
{
    for (KeyTestItem& item : m_items)
        item.state = KeyTestState::Untested;
    update();
}

// The first match decides, and a code the picture lacks reads as Untested.
KeyTestState KeyboardTestCtrl::StateOf(int code) const
{
    for (const KeyTestItem& item : m_items) {
        if (item.code == code)
            return item.state;
    }
    return KeyTestState::Untested;
}

void KeyboardTestCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One scale for both axes keeps the shape, and the space left over is split evenly. For a 1300
    // x 470 widget, scale = min(1300/1186, 470/420) = min(1.096, 1.119) = 1.096, so offsetX is 0
    // and offsetY is (470 - 460.4) / 2, about 4.8.
    const double scale = std::min(width() / double(kDesignWidth), height() / double(kDesignHeight));
    const double offsetX = (width() - kDesignWidth * scale) / 2;
    const double offsetY = (height() - kDesignHeight * scale) / 2;
    QFont font = painter.font();
    // The text is 11 design units scaled, but never below 8 pixels, so it stays readable in a
    // small widget.
    font.setPixelSize(std::max(8, int(11 * scale)));
    painter.setFont(font);
    for (const KeyTestItem& item : m_items) {
        const QRectF rect(offsetX + item.rect.left * scale, offsetY + item.rect.top * scale,
                          item.rect.Width() * scale, item.rect.Height() * scale);
        // Untested keys are dark with light text, held keys orange with dark text, and released
        // keys green with the light text kept.
        QColor fill(60, 62, 66);
        QColor text(230, 230, 230);
        if (item.state == KeyTestState::Held) {
            fill = QColor(255, 170, 0);
            text = QColor(20, 20, 20);
        } else if (item.state == KeyTestState::Released) {
            fill = QColor(40, 160, 90);
        }
        painter.setPen(QPen(QColor(30, 30, 30), 1));
        painter.setBrush(fill);
        // Inset by 1 pixel on each side so the borders of neighbouring keys don't touch; the
        // corner radius scales with the picture.
        painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 4 * scale, 4 * scale);
        const QPixmap icon = item.icon.isEmpty() ? QPixmap() : Manager::SkinPixmap(item.icon);
        if (!icon.isNull()) {
            // The icon is inset by 20% on each side, so it takes the middle 60% of the key.
            const QRectF target = rect.adjusted(rect.width() * 0.2, rect.height() * 0.2, -rect.width() * 0.2,
                                                -rect.height() * 0.2);
            painter.drawPixmap(target.toRect(), icon);
        } else {
            painter.setPen(text);
            // The label is used, or desc when the label is empty; a "\n" in the label and word
            // wrap give the two-line legends.
            painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, item.label.isEmpty() ? item.desc : item.label);
        }
    }
}

} // namespace kx
