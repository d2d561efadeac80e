// The custom-key page's controls (profile row, keyboard picture, layer selector, presets, reset
// buttons, category tabs, key chooser and value lists) and the five profile boxes. Every rule
// lives in the key and profile logic; the panel forwards the controls' notifications to it and
// shows what it reports back.
#pragma once

#include "features/keys/key_page_views.h"
#include "app/pages/custom_key/profile_file_buttons.h"
#include "features/keys/key_value_lists.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kx {

class KeyboardCtrl;
class KeyboardModel;
class KeyFuncControl;
class KeyLayerCtrl;
class KeyProfileCore;
class KeyTypeTab;
class KeyValueList2;
class MButton;
class MComboBox;
class MControl;
class MDialog;
class MTabLayout;
class SegmentStrip;
struct KeyDragPayload;

// What the panel asks of the window around it.
struct CustomKeyPanelHooks
{
    // The wait dialog, shown while the worker applies a profile; the worker closes it.
    std::function<void()> showWaitDialog;
    // A message box (style kMessageBoxStyleOk or kMessageBoxStyleOkCancel); returns kModalOk when
    // confirmed. Unset: the program's message box over the window.
    std::function<int(const QString& message, const QString& title, int style)> messageBox;
    // After every refresh of the key pictures (the advanced-key page rebuilds its key list).
    std::function<void()> keysRefreshed;
    // The model the key logic labels already. Unset: the picture's own model is handed to the
    // logic, which must then be built before the device worker runs.
    KeyboardModel* pictureModel = nullptr;
    // The settings database the profile-file buttons export from and import into; unset: the
    // page has no such buttons.
    std::optional<ProfileFileStores> profileFileStores;
    ProfileFileHooks profileFiles;
};

class CustomKeyPanel final : public KeyPageViews
{
public:
    // Creates the page's controls inside layout; dialog receives their notifications.
    CustomKeyPanel(MDialog& dialog, MTabLayout& layout, KeyProfileCore& core, CustomKeyPanelHooks hooks = {});
    ~CustomKeyPanel() override;
    CustomKeyPanel(const CustomKeyPanel&) = delete;
    CustomKeyPanel& operator=(const CustomKeyPanel&) = delete;

    // Another layer selector (the advanced-key page's) that always shows the current layer.
    void AddLayerSelector(SegmentStrip* selector);
    // The other pictures that show key labels (the advanced-key page's); the logic labels them
    // too. Call before the device worker runs: the logic reads the pictures on the worker.
    void SetOtherPictures(std::vector<KeyboardModel*> pictures);

    // A notification of one of the page's controls or of any profile box or more-profile button
    // handed over; false when the id is none of them.
    bool OnMessage(int id, int code, int value, const QString& text);
    // True for every id OnMessage handles.
    bool OwnsControl(int id) const;
    // A value dragged from the chooser or the value list was dropped on a key. The current
    // category decides what is assigned; a payload that category cannot give is refused. True
    // when a row was written.
    bool OnValueDropped(int keyCode, const KeyDragPayload& payload);
    // Reads every text, tooltip and item text again (after a language change).
    void ApplyTexts();
    // Places the controls in the page (design units).
    void UISize();

    // --- KeyPageViews ---
    void OnKeysRefreshed() override;
    void OnKeyLabelChanged(int keyCode) override;
    void SelectPreset(int index) override;
    void SelectLayer(int layer) override;

    // --- the controls ---
    KeyboardCtrl* Picture() const { return m_picture; }
    KeyboardModel& PictureModel() const;
    MComboBox* ProfileBox() const { return m_profileBox; }
    MComboBox* PresetBox() const { return m_presetBox; }
    KeyLayerCtrl* LayerSelector() const { return m_layers; }
    KeyTypeTab* CategoryTabs() const { return m_categories; }
    KeyFuncControl* Chooser() const { return m_chooser; }
    KeyValueList2* ValueList() const { return m_valueList; }
    KeyCategory CurrentCategory() const { return m_category; }

    // --- actions (the handlers of the controls) ---
    void ChooseCategory(KeyCategory category);

private:
    void CreateControls(MTabLayout& layout);
    void FillValueList();
    void OnResetAll();
    int AskMessage(const QString& message, const QString& title, int style);
    int SelectedKey() const;

    MDialog& m_dialog;
    KeyProfileCore& m_core;
    CustomKeyPanelHooks m_hooks;
    std::vector<QPointer<SegmentStrip>> m_otherLayerSelectors;
    std::vector<KeyboardModel*> m_otherPictures;
    KeyCategory m_category = KeyCategory::Keyboard;

    KeyboardCtrl* m_picture = nullptr;
    MComboBox* m_profileBox = nullptr;
    MButton* m_moreProfile = nullptr;
    MComboBox* m_presetBox = nullptr;
    MButton* m_resetKey = nullptr;
    MButton* m_resetAll = nullptr;
    KeyLayerCtrl* m_layers = nullptr;
    KeyTypeTab* m_categories = nullptr;
    KeyFuncControl* m_chooser = nullptr;
    KeyValueList2* m_valueList = nullptr;
    std::unique_ptr<ProfileFileButtons> m_profileFiles;
};

} // namespace kx
