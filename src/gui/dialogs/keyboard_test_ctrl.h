// The key test's picture: a full-size keyboard (1186 x 420 design units) whose keys show, by
// colour, whether they were never pressed, are held down now, or were pressed and released.
#pragma once

#include "keyboard/key_item.h"

#include <QString>
#include <QWidget>
#include <vector>

namespace kx {

// Items of the picture carry consumer-page usages above this, so that a media key never shares
// a code with a keyboard key (mute 0xE2 and left Alt 226).
inline constexpr int kKeyTestConsumerBase = 0x10000;

struct KeyTestItem
{
    QString label; // two lines separated by '\n'
    int code = 0;
    QString icon; // skin file, empty for text keys
    QString desc; // shown when the skin has no such icon
    KeyRect rect;
    KeyTestState state = KeyTestState::Untested;
};

// The items of the full-size keyboard, row by row.
std::vector<KeyTestItem> FullSizeKeyTestItems();

class KeyboardTestCtrl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 1186;
    static constexpr int kDesignHeight = 420;

    explicit KeyboardTestCtrl(QWidget* parent = nullptr);

    void ClearItem() { m_items.clear(); update(); }
    void AddItem(const KeyTestItem& item) { m_items.push_back(item); }
    // Marks every item of the code; false when the picture has none.
    bool SetKeyState(int code, KeyTestState state);
    void ResetKeyState();
    KeyTestState StateOf(int code) const;
    const std::vector<KeyTestItem>& Items() const { return m_items; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<KeyTestItem> m_items;
};

} // namespace kx
