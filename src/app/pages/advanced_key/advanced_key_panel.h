// The advanced-key page's controls: keyboard picture, layer selector, the six kind buttons, the
// list of the layer's advanced keys with its delete button, the reset buttons and the key check's
// list of held keys; and the one
// editor window open at a time. Every rule lives in the advanced-key and key logic; the panel
// changes the store and queues tasks, never talks to the keyboard.
#pragma once

#include "features/advanced/advanced_key_assigner.h"
#include "features/advanced/advanced_key_list.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

class CKeyTestCtrl;
class CustomKeyDKSDlg;
class KeyboardCtrl;
class KeyboardModel;
class KeyLayerCtrl;
class KeyProfileCore;
class MButton;
class MDialog;
class MListBox;
class MTabLayout;
struct AdvancedEditorHooks;
struct AdvancedKeyDraft;

// What the wiring lends the page.
struct AdvancedKeyLogic
{
    std::optional<AdvancedKeyStores> store;
    KeyProfileCore* keys = nullptr;
    AdvancedTableFlags* flags = nullptr;
    // The picture the key logic labels for this page.
    KeyboardModel* picture = nullptr;
    // A pair key's performance values for its key, then sending the profile's key performance to
    // the keyboard (task 13).
    std::function<void(const PairKeyPerformance&)> setPerformance;
    std::function<void(int profile)> syncPerformance;
};

struct AdvancedKeyPanelHooks
{
    std::function<void(Task)> queueTask;
    // A message box; returns kModalOk when confirmed.
    std::function<int(const QString& message, const QString& title, int style)> messageBox;
    // Picks a travel point for the editor (unset: the travel picker pop-up).
    std::function<std::optional<int>(int current)> pickTravel;
};

class AdvancedKeyPanel
{
public:
    AdvancedKeyPanel(MDialog& dialog, MTabLayout& layout, AdvancedKeyLogic logic, AdvancedKeyPanelHooks hooks);
    ~AdvancedKeyPanel();
    AdvancedKeyPanel(const AdvancedKeyPanel&) = delete;
    AdvancedKeyPanel& operator=(const AdvancedKeyPanel&) = delete;

    // A notification of one of the page's controls; false when the id is none of them.
    bool OnMessage(int id, int code, int value, const QString& text);
    void ApplyTexts();
    void UISize();

    // Reads the layer's advanced keys again into the list (after any change of the rows).
    void RebuildList();
    // Closes the editor, enables the kind buttons and clears the picture's selection.
    void ResetPage();

    // --- actions (the handlers of the controls) ---
    void OpenEditor(int macroType);
    void EditRecord(int macroId);
    void OnKeyClicked(int keyCode);
    void DeleteSelected();
    void ResetKey();
    void ResetAll();
    // The editor's OK: checks, stores and assigns the draft; false (after saying why) keeps it open.
    bool AcceptDraft(const AdvancedKeyDraft& draft, int editId);

    // --- the controls ---
    KeyboardCtrl* Picture() const { return m_picture; }
    KeyLayerCtrl* LayerSelector() const { return m_layers; }
    MListBox* List() const { return m_list; }
    // The key check's list of the keys held now.
    CKeyTestCtrl* HeldKeys() const { return m_heldKeys; }
    MButton* KindButton(int macroType) const;
    CustomKeyDKSDlg* Editor() const { return m_editor.get(); }
    const std::vector<AdvancedListItem>& Items() const { return m_items; }

private:
    void CreateControls(MTabLayout& layout);
    void ShowEditor(const AdvancedKeyDraft& draft, int editId);
    void EnableKindButtons(bool enabled);
    int AskMessage(const QString& message, const QString& title, int style);
    int Profile() const;
    int Layer() const;

    MDialog& m_dialog;
    AdvancedKeyLogic m_logic;
    AdvancedKeyPanelHooks m_hooks;
    AdvancedKeyAssigner m_assigner;
    std::vector<AdvancedListItem> m_items;
    struct EditorDeleter
    {
        void operator()(CustomKeyDKSDlg* editor) const;
    };
    std::unique_ptr<CustomKeyDKSDlg, EditorDeleter> m_editor;

    KeyboardCtrl* m_picture = nullptr;
    KeyLayerCtrl* m_layers = nullptr;
    MListBox* m_list = nullptr;
    MButton* m_delete = nullptr;
    CKeyTestCtrl* m_heldKeys = nullptr;
    MButton* m_resetKey = nullptr;
    MButton* m_resetAll = nullptr;
    std::vector<MButton*> m_kinds;
};

} // namespace kx
