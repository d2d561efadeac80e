// LayoutLoader: loads the current model's layout into the keyboard pictures and the layout state.
#pragma once

#include "keyboard/key_item.h"
#include "keyboard/key_position.h"
#include "keyboard/layout_file.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace kx {

class KeyboardModel;

// A row of the model selector: what the loader needs to know about a model.
struct LayoutModel
{
    int modelId = 0;
    QString displayName;
    QString modelKey;
};

using KeyMatrix = std::array<std::array<std::uint8_t, kMatrixColumns>, kMatrixRows>;

// Brightness maximum before any layout has given one.
inline constexpr int kDefaultBrightnessMax = 100;
// The speed control always spans 0 .. 4, whatever the layout says.
inline constexpr int kSpeedMin = 0;
inline constexpr int kSpeedMax = 4;

// Background pictures of the macro page's keyboard.
inline constexpr char16_t kMacroBackground75[] = u"keyboard/keyboardctrl_bg.png";
inline constexpr char16_t kMacroBackground68[] = u"keyboard/macro_68.png";

// What the last load left for the lighting, music and macro pages.
struct LayoutState
{
    LayoutModel model;
    bool rgbKeyboard = false;
    int brightnessMax = kDefaultBrightnessMax;
    int matrixRows = 0;
    int matrixColumns = 0;
    KeyMatrix keyMatrix{};
    QString macroBackground;
    bool keysLoaded = false; // the last load read a layout file
};

// The steps of a load that belong to other parts of the program. Each hook may be empty.
struct LayoutHooks
{
    // Shows the model's display name in the model-name label.
    std::function<void(const LayoutModel&)> showModelName;
    // Closes the open settings database, opens this model's and tells the database layer and
    // the performance page the model id.
    std::function<void(const LayoutModel&)> openModelDatabase;
    // Sets the brightness control's maximum and the speed control's range.
    std::function<void(int brightnessMax, int speedMin, int speedMax)> setLightLimits;
    // Empties the key position maps of the key-assignment pages.
    std::function<void()> clearKeyPositionMaps;
    // Sets the background picture of the macro page's keyboard.
    std::function<void(const QString& picture)> setMacroBackground;
};

// Runs on the device worker after a device refresh and on the UI thread when the database is
// reset; its state is read from the UI thread, so it is kept behind a lock and handed out as a copy.
// Models, pictures and hooks are set up by the program's wiring before the first load.
class LayoutLoader
{
public:
    explicit LayoutLoader(QString programFolder);

    void SetModels(std::vector<LayoutModel> models);
    // The pictures that show the layout (key assignment, advanced keys, lighting, performance).
    void AddKeyboard(KeyboardModel* keyboard);
    void SetHooks(LayoutHooks hooks);

    // Loads the layout of a model of the selector list. False when the model is unknown (then
    // nothing changes) or its layout file could not be read (the pictures are left empty).
    bool LoadLayout(int modelId);

    LayoutState State() const;

private:
    void ClearLayoutLocked();
    void ApplyLayoutFile(const LayoutFile& layout);

    QString m_programFolder;
    std::vector<LayoutModel> m_models;
    std::vector<KeyboardModel*> m_keyboards;
    LayoutHooks m_hooks;
    // The worker and the database reset on the UI thread may both load; one load at a time.
    std::mutex m_loadLock;
    mutable std::mutex m_stateLock;
    LayoutState m_state;
};

// The key item a picture gets for a layout key: rectangle right = left + width, bottom = top + height.
KeyItem MakeKeyItem(const LayoutKey& key);

// The macro page's keyboard picture for a model; empty for a model without one.
QString MacroBackgroundOf(int modelId);

} // namespace kx
