// KeyboardModel: the drawing, its keys, selection, colours and labels.
#include "keyboard/keyboard_model.h"

#include <algorithm>

namespace kx {

// The search is linear in insertion order, so with duplicate key codes the first key wins. It
// takes no lock; the shown public callers lock m_lock before calling it.
KeyView* KeyboardModel::FindKey(int keyCode)
{
    for (KeyView& key : m_keys) {
        if (key.item.keyCode == keyCode) {
            return &key;
        }
    }
    return nullptr;
}

const KeyView* KeyboardModel::FindKey(int keyCode) const
{
    // The cast lets both overloads share one loop, and that loop only reads the keys.
    return const_cast<KeyboardModel*>(this)->FindKey(keyCode);
}

int KeyboardModel::AddChangeListener(std::function<void()> listener)
{
    Lock lock(m_lock);
    // Keys count up from m_nextListenerKey and are not reused, so removing one listener cannot
    // remove another that was registered later.
    const int key = m_nextListenerKey++;
    m_listeners.emplace(key, std::move(listener));
    return key;
}

void KeyboardModel::RemoveChangeListener(int key)
{
    Lock lock(m_lock);
    // Erasing a key that is not registered does nothing.
    m_listeners.erase(key);
}

void KeyboardModel::SetWidthAndHeight(int width, int height)
{
    Lock lock(m_lock);
    m_width = width;
    m_height = height;
    Changed();
}

void KeyboardModel::SetKeyboardColor(std::uint32_t argb)
{
    Lock lock(m_lock);
    m_keyboardColor = argb;
    Changed();
}

void KeyboardModel::ClearItem()
{
    Lock lock(m_lock);
    m_keys.clear();
    // The hover index points into m_keys, so it is reset together with the keys.
    m_hoverIndex = -1;
    Changed();
}

void KeyboardModel::AddKeyItem(const KeyItem& item)
{
    Lock lock(m_lock);
    KeyView key;
    key.item = item;
    // A new key starts unselected and untested, with the default performance values.
    m_keys.push_back(std::move(key));
    Changed();
}

int KeyboardModel::Width() const
{
    Lock lock(m_lock);
    return m_width;
}

int KeyboardModel::Height() const
{
    Lock lock(m_lock);
    return m_height;
}

std::uint32_t KeyboardModel::KeyboardColor() const
{
    Lock lock(m_lock);
    return m_keyboardColor;
}

int KeyboardModel::KeyCount() const
{
    Lock lock(m_lock);
    return static_cast<int>(m_keys.size());
}

std::vector<KeyView> KeyboardModel::Keys() const
{
    Lock lock(m_lock);
    // Returns a copy, which callers can read without holding the lock.
    return m_keys;
}

std::vector<int> KeyboardModel::KeyCodes() const
{
    Lock lock(m_lock);
    std::vector<int> codes;
    codes.reserve(m_keys.size());
    for (const KeyView& key : m_keys)
        codes.push_back(key.item.keyCode);
    return codes;
}

std::optional<KeyView> KeyboardModel::Key(int keyCode) const
{
    Lock lock(m_lock);
    const KeyView* key = FindKey(keyCode);
    return key ? std::optional<KeyView>(*key) : std::nullopt;
}

int KeyboardModel::KeyIndexAt(int x, int y) const
{
    Lock lock(m_lock);
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        // Rectangles are right and bottom exclusive, and the first key added wins where rectangles
        // overlap. -1 means no key lies at that point.
        if (m_keys[i].item.rect.Contains(x, y)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void KeyboardModel::SetKeyboardCtrlMode(PictureMode mode)
{
    Lock lock(m_lock);
    m_pictureMode = mode;
    Changed();
}

PictureMode KeyboardModel::KeyboardCtrlMode() const
{
    Lock lock(m_lock);
    return m_pictureMode;
}

void KeyboardModel::SetSelectionMode(SelectionMode mode)
{
    Lock lock(m_lock);
    m_selectionMode = mode;
    Changed();
}

SelectionMode KeyboardModel::GetSelectionMode() const
{
    Lock lock(m_lock);
    return m_selectionMode;
}

void KeyboardModel::SetHoverIndex(int index)
{
    Lock lock(m_lock);
    // Any out-of-range index, including a negative one, clears the hover to -1. Listeners are told
    // only when the value actually changes.
    const int hover = index >= 0 && index < static_cast<int>(m_keys.size()) ? index : -1;
    if (hover != m_hoverIndex) {
        m_hoverIndex = hover;
        Changed();
    }
}

int KeyboardModel::HoverIndex() const
{
    Lock lock(m_lock);
    return m_hoverIndex;
}

void KeyboardModel::SetPrecision(const PrecisionRecord& record)
{
    Lock lock(m_lock);
    m_precision = record;
    Changed();
}

PrecisionRecord KeyboardModel::Precision() const
{
    Lock lock(m_lock);
    return m_precision;
}

int KeyboardModel::ClickKey(int index)
{
    Lock lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_keys.size())) {
        // An index outside the keys returns 0 with no change and no notification.
        return 0;
    }
    KeyView& clicked = m_keys[static_cast<std::size_t>(index)];
    // Single mode clears every key and then selects the clicked one, so clicking an already
    // selected key keeps it selected. Other modes toggle the clicked key.
    if (m_selectionMode == SelectionMode::Single) {
        for (KeyView& key : m_keys) {
            key.selected = false;
        }
        clicked.selected = true;
    } else {
        clicked.selected = !clicked.selected;
    }
    Changed();
    return clicked.item.keyCode;
}

void KeyboardModel::SelectExactly(const std::vector<int>& keyCodes)
{
    Lock lock(m_lock);
    for (KeyView& key : m_keys)
        key.selected = std::find(keyCodes.begin(), keyCodes.end(), key.item.keyCode) != keyCodes.end();
    Changed();
}

bool KeyboardModel::SetKeySelected(int keyCode, bool selected)
{
    Lock lock(m_lock);
    KeyView* key = FindKey(keyCode);
    if (!key) {
        // An unknown code makes no change and sends no notification.
        return false;
    }
    // Selecting in single mode first clears the others. Deselecting touches only this key, so
    // single mode can end with nothing selected.
    if (selected && m_selectionMode == SelectionMode::Single) {
        for (KeyView& other : m_keys) {
            other.selected = false;
        }
    }
    key->selected = selected;
    Changed();
    return true;
}

void KeyboardModel::ResetAllItemCheck(bool selected)
{
    Lock lock(m_lock);
    ForAll([selected](KeyView& key) { key.selected = selected; });
}

void KeyboardModel::InvertSelectItem()
{
    Lock lock(m_lock);
    ForAll([](KeyView& key) { key.selected = !key.selected; });
}

int KeyboardModel::GetCheckItemCount() const
{
    Lock lock(m_lock);
    int count = 0;
    for (const KeyView& key : m_keys) {
        count += key.selected ? 1 : 0;
    }
    return count;
}

int KeyboardModel::GetSelectKey() const
{
    Lock lock(m_lock);
    for (const KeyView& key : m_keys) {
        if (key.selected) {
            // This is the first selected key in insertion order; the method returns 0 when none is
            // selected.
            return key.item.keyCode;
        }
    }
    return 0;
}

std::vector<int> KeyboardModel::SelectedKeys() const
{
    Lock lock(m_lock);
    std::vector<int> codes;
    for (const KeyView& key : m_keys) {
        if (key.selected) {
            codes.push_back(key.item.keyCode);
        }
    }
    return codes;
}

bool KeyboardModel::SetKeyColor(int keyCode, std::uint32_t color)
{
    Lock lock(m_lock);
    return ForKey(keyCode, [&](KeyView& key) { key.item.color = color; });
}

void KeyboardModel::SetAllSelectColor(std::uint32_t color)
{
    Lock lock(m_lock);
    ForSelected([color](KeyView& key) { key.item.color = color; });
}

void KeyboardModel::ResetAllItemsColor(std::uint32_t color)
{
    Lock lock(m_lock);
    ForAll([color](KeyView& key) { key.item.color = color; });
}

void KeyboardModel::SetLightModeColor(int mode, std::uint32_t color)
{
    Lock lock(m_lock);
    // The mode is stored and every key gets the one colour, whether it is selected or not.
    m_lightMode = mode;
    ForAll([color](KeyView& key) { key.item.color = color; });
}

int KeyboardModel::LightMode() const
{
    Lock lock(m_lock);
    return m_lightMode;
}

std::vector<KeyColorState> KeyboardModel::GetKeyItems() const
{
    Lock lock(m_lock);
    std::vector<KeyColorState> states;
    states.reserve(m_keys.size());
    for (const KeyView& key : m_keys) {
        // There is one entry per key in insertion order, with the colour as stored in the item.
        states.push_back({key.item.keyCode, key.selected, key.item.color});
    }
    return states;
}

bool KeyboardModel::SetKeyItemInfo(int keyCode, const QString& label, int macroType)
{
    Lock lock(m_lock);
    // The label and the assignment kind are set together. The result is false when no key has that
    // code.
    return ForKey(keyCode, [&](KeyView& key) {
        key.item.label = label;
        key.macroType = macroType;
    });
}

} // namespace kx
