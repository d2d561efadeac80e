// KeyboardModel: the keys of one keyboard picture and their live per-key values, behind one lock.
#pragma once

#include "keyboard/key_item.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace kx {

// What a picture shows on its keys.
enum class PictureMode
{
    Keys = 0,          // labels and assignment kinds (key pages)
    Lighting = 103,    // per-key colours
    Performance = 105, // performance values and live travel
    Calibration = 106, // calibration marks
};

// How a click changes the selection.
enum class SelectionMode
{
    Single,   // a click selects that key alone
    Multiple, // a click toggles that key
};

// The precision record of a model (scale, slider limits ...), handed to the picture as it is.
using PrecisionRecord = std::array<int, 7>;

// Keys are addressed by key code, as the feature pages do; when a layout holds a code twice the
// first key with it answers. The device worker changes values while the UI thread paints, so
// every operation takes the model's lock; a caller that reads or changes many keys as one step
// brackets them with EnterCriSec / LeaveCriSec (the lock is re-entrant).
class KeyboardModel
{
public:
    KeyboardModel() = default;
    KeyboardModel(const KeyboardModel&) = delete;
    KeyboardModel& operator=(const KeyboardModel&) = delete;

    void EnterCriSec() { m_lock.lock(); }
    void LeaveCriSec() { m_lock.unlock(); }

    // Counts every change, so a view can tell whether to repaint.
    std::uint64_t Revision() const { return m_revision.load(); }
    // Called after every change, on the thread that made it and with the model's lock held, so
    // it must be short, must not wait for another thread and must not add or remove listeners
    // (a view posts itself a repaint). Returns the key that removes it.
    int AddChangeListener(std::function<void()> listener);
    // Once this returns the listener runs no more.
    void RemoveChangeListener(int key);

    // --- the drawing and its keys (filled from the layout) ---
    void SetWidthAndHeight(int width, int height);
    void SetKeyboardColor(std::uint32_t argb);
    void ClearItem();
    void AddKeyItem(const KeyItem& item);
    int Width() const;
    int Height() const;
    std::uint32_t KeyboardColor() const;
    int KeyCount() const;
    // A copy of every key, for painting outside the lock.
    std::vector<KeyView> Keys() const;
    // The key codes of every key, in the picture's order.
    std::vector<int> KeyCodes() const;
    std::optional<KeyView> Key(int keyCode) const;
    // The index of the key under a point of the drawing, -1 when none.
    int KeyIndexAt(int x, int y) const;

    // --- picture state ---
    void SetKeyboardCtrlMode(PictureMode mode);
    PictureMode KeyboardCtrlMode() const;
    void SetSelectionMode(SelectionMode mode);
    SelectionMode GetSelectionMode() const;
    void SetHoverIndex(int index);
    int HoverIndex() const;
    void SetPrecision(const PrecisionRecord& record);
    PrecisionRecord Precision() const;

    // --- selection ---
    // Applies a click on the key at an index by the selection mode; returns its key code, or 0
    // when the index names no key.
    int ClickKey(int index);
    bool SetKeySelected(int keyCode, bool selected);
    // Selects exactly these keys, also in single selection (both keys of a pair show as chosen).
    void SelectExactly(const std::vector<int>& keyCodes);
    void ResetAllItemCheck(bool selected);
    void InvertSelectItem();
    int GetCheckItemCount() const;
    // The first selected key's code, or 0 when none is selected.
    int GetSelectKey() const;
    // The selected key of a single-selection picture; 0 when none.
    int GetCurrentKeyValue() const { return GetSelectKey(); }
    std::vector<int> SelectedKeys() const;

    // --- colours (packed, red in bits 0-7) ---
    bool SetKeyColor(int keyCode, std::uint32_t color);
    void SetAllSelectColor(std::uint32_t color);
    void ResetAllItemsColor(std::uint32_t color);
    // A single-colour light mode: every key shows the colour.
    void SetLightModeColor(int mode, std::uint32_t color);
    int LightMode() const;
    std::vector<KeyColorState> GetKeyItems() const;

    // --- labels and assignment kinds ---
    bool SetKeyItemInfo(int keyCode, const QString& label, int macroType);

    // --- performance values ---
    // What a key shows; the values are kept and changed in the store's rows (the performance
    // feature's ChangeKeyPerf), the picture only shows them.
    bool SetKeyPerfInfo(int keyCode, const KeyPerfInfo& perf);
    std::optional<KeyPerfInfo> GetKeyPerfInfo(int keyCode) const;
    // The selected keys show the bottom rapid-trigger mark.
    void SetBottomrapidtrigger(bool on, int value);

    // --- live travel, calibration and key test ---
    // The key's live travel, as the keyboard reports it.
    bool SetLiveTravel(int keyCode, int travel);
    bool SetKeyCalibration(int keyCode, int travel, int status, int digits, int boundSpan);
    void ResetKeyCalibration();
    bool SetKeyState(int keyCode, KeyTestState state);
    void ResetKeyState();

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    KeyView* FindKey(int keyCode);
    const KeyView* FindKey(int keyCode) const;
    template <typename Change> void ForSelected(Change change);
    template <typename Change> void ForAll(Change change);
    // Changes one key; false when the picture has no key with that code.
    template <typename Change> bool ForKey(int keyCode, Change change);
    // Every caller holds the lock.
    void Changed()
    {
        ++m_revision;
        for (const auto& [key, listener] : m_listeners)
            listener();
    }

    mutable std::recursive_mutex m_lock;
    std::atomic<std::uint64_t> m_revision{0};
    std::map<int, std::function<void()>> m_listeners;
    int m_nextListenerKey = 1;
    std::vector<KeyView> m_keys;
    int m_width = 0;
    int m_height = 0;
    std::uint32_t m_keyboardColor = 0;
    PictureMode m_pictureMode = PictureMode::Keys;
    SelectionMode m_selectionMode = SelectionMode::Multiple;
    int m_hoverIndex = -1;
    int m_lightMode = 0;
    PrecisionRecord m_precision{};
};

template <typename Change> void KeyboardModel::ForSelected(Change change)
{
    for (KeyView& key : m_keys) {
        if (key.selected) {
            change(key);
        }
    }
    Changed();
}

template <typename Change> bool KeyboardModel::ForKey(int keyCode, Change change)
{
    KeyView* key = FindKey(keyCode);
    if (!key) {
        return false;
    }
    change(*key);
    Changed();
    return true;
}

template <typename Change> void KeyboardModel::ForAll(Change change)
{
    for (KeyView& key : m_keys) {
        change(key);
    }
    Changed();
}

} // namespace kx
