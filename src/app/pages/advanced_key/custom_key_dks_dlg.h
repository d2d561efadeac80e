// "CustomKeyDKSDlg": the editor of one advanced key. It shows what its kind needs (travel points
// and actions, the mod-tap and toggle keys, or a pair's sliders and modes), takes the key or pair
// from clicks on the page's keyboard picture while it is open, and hands the draft to the page on
// OK; the page checks it, stores it and assigns it.
#pragma once

#include "features/advanced/advanced_key_draft.h"
#include "gui/widgets/m_dialog.h"

#include <functional>
#include <optional>

namespace kx {

class KeyFuncControl;
class MButton;
class MSlider;
class MText;
class CCheckButton;
struct KeyChoice;

struct AdvancedEditorHooks
{
    // OK: true when the draft was stored (the editor then closes), false keeps it open.
    std::function<bool(const AdvancedKeyDraft& draft, int editId)> accept;
    // The editor closed, by OK or by cancel.
    std::function<void()> closed;
    // Picks a dynamic-keystroke travel point (tenths of a millimetre) starting at the current
    // one; nothing when cancelled. Unset: the travel picker pop-up.
    std::function<std::optional<int>(int current)> pickTravel;
};

class CustomKeyDKSDlg : public MDialog
{
    Q_OBJECT

public:
    // editId: the record edited (0: a new advanced key of draft.macroType).
    CustomKeyDKSDlg(QWidget* owner, const AdvancedKeyDraft& draft, int editId, AdvancedEditorHooks hooks);

    // The key clicked on the page's picture: the editor's key, or the next key of the pair.
    void OnPictureKey(int keyCode);
    // A key chosen in the chooser goes to the slot the user picked last.
    void OnKeyChosen(const KeyChoice& choice);
    // As the OK button does.
    void Accept();
    // As the close button does.
    void Cancel();

    const AdvancedKeyDraft& Draft() const { return m_draft; }
    int EditId() const { return m_editId; }
    int SelectedSlot() const { return m_slot; }

protected:
    void InitUI() override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void CloseWindow() override;

private:
    void CreateCommon();
    void CreateKeySlots();
    void CreateDks();
    void CreatePairControls();
    MControl* Make(const char* kind, int id, const QRect& rect);
    MSlider* CreateSlider(int id, int labelId, int y, int captionTextId, int minimum, int maximum, int value);
    void ShowKeys();
    void ShowSlots();
    void ShowSliderLabels();
    void SelectSlot(int slot);
    void PickPoint(int point);
    void ShowHelp();
    void Finish();

    AdvancedKeyDraft m_draft;
    int m_editId = 0;
    AdvancedEditorHooks m_hooks;
    // The slot the chooser fills: 0 / 1 the mod-tap keys (0 the toggle key), 0 .. 3 the actions.
    int m_slot = 0;
    // The next picture click sets the pair's first key.
    bool m_pairNextFirst = true;
    bool m_finished = false;
    // Set while the controls are made: a slider getting its range reports a value of its own.
    bool m_building = false;
    KeyFuncControl* m_chooser = nullptr;
};

} // namespace kx
