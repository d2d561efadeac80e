// LayoutLoader: the load sequence of a model's layout.
#include "keyboard/layout_loader.h"

#include "keyboard/keyboard_model.h"

#include <utility>

namespace kx {

namespace {

constexpr int kModelVx20Ultra = 101;
constexpr int kModelVx20Core = 102;
constexpr int kModelVx28 = 103;
// Any other rgb_keyboard value, including the 0 of a missing attribute, makes rgbKeyboard false.
constexpr int kRgbKeyboardOn = 1;

} // namespace

KeyItem MakeKeyItem(const LayoutKey& key)
{
    KeyItem item;
    item.label = key.name;
    item.desc = key.desc;
    item.keyCode = key.code;
    // Edges are stored, not sizes: left 10 and width 40 give right 50.
    item.rect = {key.left, key.top, key.left + key.width, key.top + key.height};
    item.icon = key.icon;
    item.color = kDefaultKeyColor;
    return item;
}

QString MacroBackgroundOf(int modelId)
{
    switch (modelId) {
    case kModelVx20Ultra:
    case kModelVx20Core:
        return QString::fromUtf16(kMacroBackground75);
    case kModelVx28:
        return QString::fromUtf16(kMacroBackground68);
    default:
        // With no background, LoadLayout leaves the previous model's macroBackground in the state
        // and does not call the hook.
        return {};
    }
}

LayoutLoader::LayoutLoader(QString programFolder) : m_programFolder(std::move(programFolder))
{
}

void LayoutLoader::SetModels(std::vector<LayoutModel> models)
{
    m_models = std::move(models);
}

void LayoutLoader::AddKeyboard(KeyboardModel* keyboard)
{
    if (keyboard) {
        m_keyboards.push_back(keyboard);
    }
}

void LayoutLoader::SetHooks(LayoutHooks hooks)
{
    m_hooks = std::move(hooks);
}

LayoutState LayoutLoader::State() const
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_state;
}

bool LayoutLoader::LoadLayout(int modelId)
{
    // Held for the whole load so loads from the worker and the UI thread cannot interleave; a hook
    // that called LoadLayout would block here forever.
    std::lock_guard<std::mutex> loadLock(m_loadLock);
    const LayoutModel* model = nullptr;
    // The first model with the id wins; an unknown id returns false before any state or hook is
    // touched.
    for (const LayoutModel& candidate : m_models) {
        if (candidate.modelId == modelId) {
            model = &candidate;
            break;
        }
    }
    if (!model) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        // The state lock is held only for this copy, so State() readers and hooks that call
        // State() are not blocked during the file read.
        m_state.model = *model;
    }
    // The name and database hooks run before the file is read, so they run even when the layout
    // then fails to load.
    if (m_hooks.showModelName) {
        m_hooks.showModelName(*model);
    }
    if (m_hooks.openModelDatabase) {
        m_hooks.openModelDatabase(*model);
    }

    const std::optional<LayoutFile> layout = ReadLayoutFile(LayoutFilePath(m_programFolder, model->modelKey));
    if (layout) {
        ApplyLayoutFile(*layout);
    } else {
        // A model whose layout cannot be read shows empty pictures rather than the keys and
        // matrix of the model loaded before it, which the feature pages would address by code.
        if (m_hooks.clearKeyPositionMaps) {
            m_hooks.clearKeyPositionMaps();
        }
        std::lock_guard<std::mutex> lock(m_stateLock);
        // Only the matrix is cleared here; rgbKeyboard and brightnessMax keep the previous model's
        // values.
        ClearLayoutLocked();
        m_state.keysLoaded = false;
        for (KeyboardModel* keyboard : m_keyboards) {
            keyboard->ClearItem();
        }
    }

    const QString background = MacroBackgroundOf(modelId);
    if (!background.isEmpty()) {
        {
            std::lock_guard<std::mutex> lock(m_stateLock);
            m_state.macroBackground = background;
        }
        if (m_hooks.setMacroBackground) {
            m_hooks.setMacroBackground(background);
        }
    }
    // The macro background above is applied even when the file failed; only this return value
    // reports the failure.
    return layout.has_value();
}

void LayoutLoader::ClearLayoutLocked()
{
    m_state.matrixRows = 0;
    m_state.matrixColumns = 0;
    m_state.keyMatrix = {};
}

void LayoutLoader::ApplyLayoutFile(const LayoutFile& layout)
{
    // Without a light element, rgbKeyboard and brightnessMax keep what an earlier load set, or
    // false and the default maximum before any load.
    if (layout.light) {
        {
            std::lock_guard<std::mutex> lock(m_stateLock);
            m_state.rgbKeyboard = layout.light->rgbKeyboard == kRgbKeyboardOn;
            m_state.brightnessMax = layout.light->brightnessMax;
        }
        if (m_hooks.setLightLimits) {
            m_hooks.setLightLimits(layout.light->brightnessMax, kSpeedMin, kSpeedMax);
        }
    }
    if (m_hooks.clearKeyPositionMaps) {
        m_hooks.clearKeyPositionMaps();
    }

    KeyMatrix matrix{};
    for (const LayoutKey& key : layout.keys) {
        if (key.cell && IsInsideMatrix(*key.cell)) {
            // Only the code's low byte is stored, so 0x1E0 would land as 0xE0; keys without a cell
            // or outside the matrix are left out, and a later key on the same cell overwrites an
            // earlier one.
            matrix[static_cast<std::size_t>(key.cell->row)][static_cast<std::size_t>(key.cell->column)] =
                static_cast<std::uint8_t>(key.code & 0xFF);
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        // Resetting first leaves rows and columns at 0 when the layout has no board; otherwise the
        // counts are taken from the file unchecked.
        ClearLayoutLocked();
        if (layout.board) {
            m_state.matrixRows = layout.board->rowCount;
            m_state.matrixColumns = layout.board->columnCount;
        }
        m_state.keyMatrix = matrix;
        // Set even without a board, although the pictures below then stay empty.
        m_state.keysLoaded = true;
    }

    // Each picture changes as one step under its own lock, so a paint never sees half a layout.
    for (KeyboardModel* keyboard : m_keyboards) {
        // The model's lock is re-entrant, so each call below takes it again; each still fires the
        // listeners, but their repaints can read Keys() only after LeaveCriSec.
        keyboard->EnterCriSec();
        keyboard->ClearItem();
        if (layout.board) {
            keyboard->SetWidthAndHeight(layout.board->width, layout.board->height);
            keyboard->SetKeyboardColor(layout.board->backgroundArgb);
            for (const LayoutKey& key : layout.keys) {
                keyboard->AddKeyItem(MakeKeyItem(key));
            }
        }
        keyboard->LeaveCriSec();
    }
}

} // namespace kx
