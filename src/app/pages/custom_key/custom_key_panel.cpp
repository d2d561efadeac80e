// The custom-key page's controls and the five profile boxes, forwarding to the key and profile
// logic.
#include "app/pages/custom_key/custom_key_panel.h"

#include "app/pages/custom_key/custom_key_ids.h"
#include "features/keys/key_presets.h"
#include "features/profiles/key_profile_core.h"
#include "features/profiles/profile_names.h"
#include "gui/dialogs/message_box.h"
#include "gui/keyboard/key_drag.h"
#include "gui/keyboard/key_func_control.h"
#include "gui/keyboard/key_layer_ctrl.h"
#include "gui/keyboard/key_type_tab.h"
#include "gui/keyboard/key_value_list.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/keyboard/keyboard_widgets.h"
#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/menu_wnd.h"
#include "gui/widgets/tab_controls.h"
#include "keyboard/key_chooser.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <algorithm>

namespace kx {

namespace {

// Skin pictures of the page.
constexpr char kResetKeyImage[] = "icon_btn_resetkey.png";
constexpr char kResetAllImage[] = "icon_btn_reset.png";
// One picture serves every item of the layer selector; only the item text differs from layer to
// layer.
constexpr char kLayerImage[] = "fn_identification.png";
// The selector offers the standard layer and two Fn layers.
constexpr int kSelectableLayers = text_id::kLayerCount;

// The page, in design units: a profile row on top, the keyboard picture under it, then the
// category tabs and the chooser or value list. The page area is 1552 wide.
constexpr int kPageWidth = 1552;
constexpr int kRowHeight = 40;
constexpr int kGap = 8;
constexpr QRect kProfileBoxRect(0, 0, 280, kRowHeight);
constexpr QRect kMoreProfileRect(288, 0, kRowHeight, kRowHeight);
constexpr QRect kLayerRect(360, 0, 540, kRowHeight);
// The right-hand controls are placed from the page's right edge leftwards, each derived from its
// neighbour's left edge: reset-all at x 1512 (1552 − 40), reset-key at 1464 (1512 − 8 − 40), the
// 300-wide preset box at 1148, import at 1092 and export at 1044. Export therefore stays clear of
// the layer selector, which ends at x 899.
constexpr QRect kResetAllRect(kPageWidth - kRowHeight, 0, kRowHeight, kRowHeight);
constexpr QRect kResetKeyRect(kResetAllRect.left() - kGap - kRowHeight, 0, kRowHeight, kRowHeight);
constexpr QRect kPresetRect(kResetKeyRect.left() - 16 - 300, 0, 300, kRowHeight);
constexpr QRect kImportProfileRect(kPresetRect.left() - 16 - kRowHeight, 0, kRowHeight, kRowHeight);
constexpr QRect kExportProfileRect(kImportProfileRect.left() - kGap - kRowHeight, 0, kRowHeight, kRowHeight);
constexpr QRect kPictureRect(0, kRowHeight + 12, kPageWidth, 384);
// QRect::bottom() is top + height − 1, hence the + 1. The picture spans y 52..435, so the tabs
// start at 448 (435 + 1 + 12) and end at 487.
constexpr QRect kCategoryRect(0, kPictureRect.bottom() + 1 + 12, kPageWidth, 40);
// Starts at y 500. The chooser and the value list share this rect; ChooseCategory keeps only one
// of them visible.
constexpr QRect kPickerRect(0, kCategoryRect.bottom() + 1 + 12, kPageWidth, 264);

// A model lent by the window: the picture shows it without owning it.
std::shared_ptr<KeyboardModel> Borrowed(KeyboardModel* model)
{
    // The deleter does nothing, so the shared_ptr never frees the model. The window keeps
    // ownership and must keep the model alive while the picture uses it.
    return std::shared_ptr<KeyboardModel>(model, [](KeyboardModel*) {});
}

// The chooser's modifier toggles behind a modifier value as a pick carries it: one left-hand
// modifier usage (0xE0 .. 0xE3) or several toggle bits; -1 for anything else.
int ChooserModifierBits(int modifierValue)
{
    // Example: 0xE1 lies in 0xE0..0xE3 and yields 1 << 1 = 2, the second toggle bit. A value
    // already inside 0..kChooserModifierMask passes unchanged, 0 included. Negative values and
    // anything above the mask that is not one of the four usages give -1.
    constexpr int kFirstModifierUsage = 0xE0; // left Control
    constexpr int kChooserModifierCount = 4;  // Ctrl, Shift, Alt, Win
    if (modifierValue >= kFirstModifierUsage && modifierValue < kFirstModifierUsage + kChooserModifierCount)
        return 1 << (modifierValue - kFirstModifierUsage);
    if (modifierValue >= 0 && modifierValue <= kChooserModifierMask)
        return modifierValue;
    return -1;
}

bool IsChooserKey(int keyCode)
{
    // Linear scan over the chooser's key list; true when any entry carries keyCode.
    const std::vector<ChooserKey>& keys = ChooserKeys();
    return std::any_of(keys.begin(), keys.end(),
                       [keyCode](const ChooserKey& key) { return key.keyCode == keyCode; });
}

} // namespace

CustomKeyPanel::CustomKeyPanel(MDialog& dialog, MTabLayout& layout, KeyProfileCore& core,
                               CustomKeyPanelHooks hooks)
    : m_dialog(dialog), m_core(core), m_hooks(std::move(hooks))
{
    // The page needs the real keyboard widgets, not the factory's stand-ins.
    RegisterKeyboardWidgets();
    // Order matters: the control pointers must exist before UISize and ApplyTexts dereference
    // them. ChooseCategory comes last so the chooser is shown and the value list hidden from the
    // start.
    CreateControls(layout);
    UISize();
    ApplyTexts();
    ChooseCategory(KeyCategory::Keyboard);
}

CustomKeyPanel::~CustomKeyPanel() = default;

KeyboardModel& CustomKeyPanel::PictureModel() const
{
    return m_picture->Model();
}

void CustomKeyPanel::CreateControls(MTabLayout& layout)
{
    // Every control is created with an empty rect; UISize gives each its place afterwards.
    const auto create = [&](const char* kind, int id) {
        return m_dialog.CreateControl(QString::fromLatin1(kind), id, QRect(), &layout);
    };
    // dynamic_cast yields null when the factory returns another type; the assertion below checks
    // that every control came back as expected.
    m_picture = dynamic_cast<KeyboardCtrl*>(create("KeyboardCtrl", custom_key_id::kKeyboard));
    m_profileBox = dynamic_cast<MComboBox*>(create("MComboBox", custom_key_id::kProfileBox));
    m_moreProfile = dynamic_cast<MButton*>(create("MButton", custom_key_id::kMoreProfile));
    m_presetBox = dynamic_cast<MComboBox*>(create("MComboBox3", custom_key_id::kPresetBox));
    m_resetKey = dynamic_cast<MButton*>(create("MButton", custom_key_id::kResetKey));
    m_resetAll = dynamic_cast<MButton*>(create("MButton", custom_key_id::kResetAll));
    m_layers = dynamic_cast<KeyLayerCtrl*>(create("KeyLayerCtrl", custom_key_id::kLayerSelector));
    m_categories = dynamic_cast<KeyTypeTab*>(create("KeyTypeTab", custom_key_id::kCategoryTabs));
    m_chooser = dynamic_cast<KeyFuncControl*>(create("KeyFuncControl", custom_key_id::kKeyChooser));
    m_valueList = dynamic_cast<KeyValueList2*>(create("KeyValueList2", custom_key_id::kValueList));
    Q_ASSERT(m_picture && m_profileBox && m_moreProfile && m_presetBox && m_resetKey && m_resetAll &&
             m_layers && m_categories && m_chooser && m_valueList);
    // The export and import buttons exist only when the hooks supply a settings store. Every later
    // use checks m_profileFiles for null.
    if (m_hooks.profileFileStores) {
        m_profileFiles = std::make_unique<ProfileFileButtons>(m_dialog, *m_hooks.profileFileStores, m_core, custom_key_id::kExportProfile,
                                                              custom_key_id::kImportProfile, m_hooks.profileFiles);
        m_profileFiles->SetButtons(dynamic_cast<MButton*>(create("MButton", custom_key_id::kExportProfile)),
                                   dynamic_cast<MButton*>(create("MButton", custom_key_id::kImportProfile)));
    }

    // A model lent by the window is labelled by the logic already (and the device worker may be
    // using it); the picture's own model must be handed over.
    if (m_hooks.pictureModel != nullptr)
        m_picture->SetModel(Borrowed(m_hooks.pictureModel));
    else
        m_core.editor.SetPictures(&m_picture->Model(), m_otherPictures);
    m_picture->SetKeyboardCtrlMode(PictureMode::Keys);
    // With single selection, SelectedKey's current key value identifies the one key that the reset
    // and assign actions apply to.
    m_picture->SetSelectionMode(SelectionMode::Single);

    // The more-profile button: three dots, the menu opens under it.
    m_moreProfile->SetTitle(QString::fromUtf16(kMoreProfileTitle));
    m_moreProfile->SetFont(QString(), kMoreProfileFontSize, kFontBold);
    m_moreProfile->SetAlignment(Qt::AlignHCenter);

    // Picture buttons: the skin's drawing without a frame, the tooltip says what they do.
    for (MButton* button : {m_resetKey, m_resetAll})
        button->SetLook(MButton::Look::Icon);
    m_resetKey->SetImage(QString::fromLatin1(kResetKeyImage));
    m_resetAll->SetImage(QString::fromLatin1(kResetAllImage));

    // Items are added in KeyPresetItems order, so a box index is also an index into
    // KeyPresetItems. OnMessage and ApplyTexts rely on this.
    for (const KeyPresetItem& item : KeyPresetItems())
        m_presetBox->AddItem(GetText(item.textId), item.code);
    m_presetBox->SetCurSel(KeyPresetItemIndex(m_core.editor.StoredPreset()));

    // Item index equals layer number, so SetCurSel(currentLayer) here and SelectLayer(value) in
    // OnMessage need no conversion.
    for (int layer = 0; layer < kSelectableLayers; ++layer)
        m_layers->AddItem(GetText(text_id::kLayerFirst + layer), QString::fromLatin1(kLayerImage));
    m_layers->SetCurSel(m_core.state.currentLayer);

    // Tab index equals the KeyCategory's integer value; ChooseCategory selects a tab by casting
    // the enum.
    for (int tab = 0; tab < kKeyCategoryCount; ++tab)
        m_categories->AddItem(GetText(KeyCategoryTextId(static_cast<KeyCategory>(tab))));
}

void CustomKeyPanel::UISize()
{
    m_profileBox->SetRect(kProfileBoxRect);
    m_moreProfile->SetRect(kMoreProfileRect);
    m_layers->SetRect(kLayerRect);
    m_presetBox->SetRect(kPresetRect);
    m_resetKey->SetRect(kResetKeyRect);
    m_resetAll->SetRect(kResetAllRect);
    // The file buttons are positioned only when they were created.
    if (m_profileFiles != nullptr) {
        if (MButton* button = m_profileFiles->ExportButton())
            button->SetRect(kExportProfileRect);
        if (MButton* button = m_profileFiles->ImportButton())
            button->SetRect(kImportProfileRect);
    }
    m_picture->SetRect(kPictureRect);
    m_categories->SetRect(kCategoryRect);
    m_chooser->SetRect(kPickerRect);
    m_valueList->SetRect(kPickerRect);
}

void CustomKeyPanel::ApplyTexts()
{
    m_presetBox->SetTooltip(GetText(text_id::kTooltipKeyPreset));
    // Before any preset was chosen the box selects nothing; it says what it is for instead.
    m_presetBox->setPlaceholderText(GetText(text_id::kTooltipKeyPreset));
    m_resetKey->SetTooltip(GetText(text_id::kTooltipResetKey));
    m_resetAll->SetTooltip(GetText(text_id::kTooltipResetAllKeys));
    if (m_profileFiles != nullptr)
        m_profileFiles->ApplyTexts();
    // Item texts are rewritten in place by index, which works only because CreateControls added
    // the items in the same order.
    for (int i = 0; i < kKeyPresetItemCount; ++i)
        m_presetBox->SetItemText(i, GetText(KeyPresetItems()[static_cast<std::size_t>(i)].textId));
    for (int layer = 0; layer < kSelectableLayers; ++layer)
        m_layers->SetItemText(layer, GetText(text_id::kLayerFirst + layer));
    for (int tab = 0; tab < kKeyCategoryCount; ++tab)
        m_categories->SetItemText(tab, GetText(KeyCategoryTextId(static_cast<KeyCategory>(tab))));
    // System and mouse labels are language texts.
    if (m_category != KeyCategory::Keyboard)
        FillValueList();
}

// ---- notifications -----------------------------------------------------------------------------

bool CustomKeyPanel::OwnsControl(int id) const
{
    // The profile box and the more-profile button are not listed here, so OnMessage returns false
    // for their ids unless the profile-file buttons claim them.
    switch (id) {
    case custom_key_id::kKeyboard:
    case custom_key_id::kPresetBox:
    case custom_key_id::kResetKey:
    case custom_key_id::kResetAll:
    case custom_key_id::kLayerSelector:
    case custom_key_id::kCategoryTabs:
    case custom_key_id::kKeyChooser:
    case custom_key_id::kValueList:
        return true;
    default:
        return m_profileFiles != nullptr && m_profileFiles->Owns(id);
    }
}

bool CustomKeyPanel::OnMessage(int id, int code, int value, const QString&)
{
    if (!OwnsControl(id))
        return false;

    // For the picture only value drops act. The notified value must equal the key code of the
    // picture's last drop, so a drop record that does not match this notification is ignored.
    // Every other picture notification is still consumed.
    if (id == custom_key_id::kKeyboard) {
        if (code == kNotifyValueDrop) {
            const std::optional<KeyDrop> drop = m_picture->LastDrop();
            if (drop && drop->keyCode == value)
                OnValueDropped(drop->keyCode, drop->payload);
        }
        return true;
    }
    // Notifications other than activation from the page's controls are consumed without action.
    if (code != kNotifyActivated)
        return true;
    if (m_profileFiles != nullptr && m_profileFiles->OnMessage(id))
        return true;
    switch (id) {
    case custom_key_id::kPresetBox:
        // The index is range-checked before it picks from KeyPresetItems; out-of-range values do
        // nothing.
        if (value >= 0 && value < kKeyPresetItemCount)
            m_core.editor.ChoosePreset(KeyPresetItems()[static_cast<std::size_t>(value)].code);
        break;
    case custom_key_id::kResetKey:
        m_core.editor.ResetKey(SelectedKey());
        break;
    case custom_key_id::kResetAll:
        OnResetAll();
        break;
    case custom_key_id::kLayerSelector:
        m_core.editor.SelectLayer(value);
        break;
    case custom_key_id::kCategoryTabs: {
        KeyCategory category = KeyCategory::Keyboard;
        // When the tab index maps to no category, the current category stays.
        if (KeyCategoryOfTab(value, category))
            ChooseCategory(category);
        break;
    }
    case custom_key_id::kKeyChooser:
        if (const std::optional<KeyChoice> choice = m_chooser->GetKeyChoice())
            m_core.editor.AssignFromChooser(SelectedKey(), *choice);
        break;
    case custom_key_id::kValueList:
        // The value list only acts while a non-keyboard category shows. The row at the current
        // selection must carry the notified value; otherwise nothing is assigned.
        if (m_category != KeyCategory::Keyboard) {
            const std::optional<KeyValueEntry> entry = m_valueList->GetItem(m_valueList->GetCurSel());
            if (entry && entry->value == value)
                m_core.editor.AssignFromValueList(SelectedKey(), m_category, {entry->value, entry->label});
        }
        break;
    default:
        break;
    }
    return true;
}

void CustomKeyPanel::OnResetAll()
{
    const int answer = AskMessage(GetText(text_id::kResetAllKeysMessage),
                                  GetText(text_id::kResetAllKeysTitle), kMessageBoxStyleOkCancel);
    // Only an explicit OK resets the keys; any other answer leaves them untouched.
    if (answer == kModalOk)
        m_core.editor.ResetAllKeys();
}

int CustomKeyPanel::AskMessage(const QString& message, const QString& title, int style)
{
    // A hook message box replaces the program's box completely; its return value decides the same
    // way.
    if (m_hooks.messageBox)
        return m_hooks.messageBox(message, title, style);
    return ShowMessageBox(message, &m_dialog, title, style);
}

int CustomKeyPanel::SelectedKey() const
{
    return m_picture->GetCurrentKeyValue();
}

bool CustomKeyPanel::OnValueDropped(int keyCode, const KeyDragPayload& payload)
{
    // A drop may come from another program: only what the shown chooser or list could give is
    // assigned, and a list value carries the list's own label.
    if (m_category == KeyCategory::Keyboard) {
        // In the keyboard category only chooser drags without a third value are accepted.
        if (payload.source != KeyDragSource::KeyChooser || payload.thirdValue != 0)
            return false;
        // The disable code skips the modifier checks and is written with zero modifiers and the
        // dragged label.
        if (payload.value == kDisableKeyCode)
            return m_core.editor.DropKeyChoice(keyCode, {kDisableKeyCode, 0, 0, payload.label});
        const int bits = ChooserModifierBits(payload.modifierValue);
        if (!IsChooserKey(payload.value) || bits < 0)
            return false;
        // The choice is rebuilt from the key and decoded bits. The payload is refused unless the
        // rebuilt modifier value matches it exactly, so only a modifier form the chooser itself
        // would produce gets through.
        const KeyChoice choice = ComposeKeyChoice(payload.value, bits);
        if (choice.modifierValue != payload.modifierValue)
            return false;
        return m_core.editor.DropKeyChoice(keyCode, choice);
    }
    if (payload.source != KeyDragSource::ValueList)
        return false;
    // The first list item with the dragged value is written, carrying the list's label rather than
    // the payload's. When no item matches, nothing is written and the result is false.
    for (const KeyValueItem& item : m_core.editor.ValueList(m_category)) {
        if (item.value == payload.value)
            return m_core.editor.DropValue(keyCode, m_category, item);
    }
    return false;
}

// ---- categories ------------------------------------------------------------------------------

void CustomKeyPanel::ChooseCategory(KeyCategory category)
{
    m_category = category;
    m_categories->SetCurSel(static_cast<int>(category));
    const bool keyboard = category == KeyCategory::Keyboard;
    m_chooser->SetVisible(keyboard);
    m_valueList->SetVisible(!keyboard);
    // The value list is refilled on every switch to a non-keyboard category, so it always shows
    // the editor's current list.
    if (!keyboard)
        FillValueList();
}

void CustomKeyPanel::FillValueList()
{
    // Clearing first keeps repeated fills (category switches, language changes) from stacking
    // duplicate rows.
    m_valueList->ResetContent();
    // Only macros get a column layout; every other category uses 0 columns.
    m_valueList->SetColumnCount(m_category == KeyCategory::Macros ? kMacroListColumns : 0);
    const std::vector<KeyValueItem> items = m_core.editor.ValueList(m_category);
    const auto& mousePictures = MouseActionPictures();
    for (std::size_t i = 0; i < items.size(); ++i) {
        QString image;
        // Mouse pictures pair with items by position; items beyond the picture list get no image.
        if (m_category == KeyCategory::Mouse && i < mousePictures.size())
            image = QString::fromLatin1(mousePictures[i]);
        m_valueList->AddItem(items[i].value, items[i].label, image);
    }
}

// ---- layers and pictures ---------------------------------------------------------------------

void CustomKeyPanel::AddLayerSelector(SegmentStrip* selector)
{
    // A null selector is ignored.
    if (selector == nullptr)
        return;
    // Kept as QPointer so a selector deleted later is skipped by SelectLayer instead of being
    // used.
    m_otherLayerSelectors.emplace_back(selector);
    // The new selector starts on the current layer rather than waiting for the next layer change.
    selector->SetCurSel(m_core.state.currentLayer);
}

void CustomKeyPanel::SetOtherPictures(std::vector<KeyboardModel*> pictures)
{
    m_otherPictures = std::move(pictures);
    m_core.editor.SetPictures(&m_picture->Model(), m_otherPictures);
}

void CustomKeyPanel::OnKeysRefreshed()
{
    // The picture is redrawn before the hook runs, so a listener sees the refreshed labels.
    m_picture->UpdateControl();
    if (m_hooks.keysRefreshed)
        m_hooks.keysRefreshed();
}

void CustomKeyPanel::OnKeyLabelChanged(int)
{
    // The key code is not used; the whole picture is redrawn.
    m_picture->UpdateControl();
}

void CustomKeyPanel::SelectPreset(int index)
{
    // The index is passed on unchecked; the box decides what an index outside its items does.
    m_presetBox->SetCurSel(index);
}

void CustomKeyPanel::SelectLayer(int layer)
{
    // Layers the selector has no item for (the keyboard's own layer keys can reach them) leave
    // it as it is.
    m_layers->SetCurSel(layer);
    for (const QPointer<SegmentStrip>& selector : m_otherLayerSelectors) {
        // Selectors deleted since they were added read as null and are skipped.
        if (selector)
            selector->SetCurSel(layer);
    }
}

} // namespace kx
