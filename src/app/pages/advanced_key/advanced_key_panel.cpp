// The advanced-key page's controls and handlers.
#include "app/pages/advanced_key/advanced_key_panel.h"

#include "app/pages/advanced_key/advanced_key_ids.h"
#include "app/pages/advanced_key/custom_key_dks_dlg.h"
#include "features/advanced/advanced_key_draft.h"
#include "features/advanced/advanced_key_kinds.h"
#include "features/profiles/key_profile_core.h"
#include "gui/dialogs/message_box.h"
#include "gui/keyboard/c_key_test_ctrl.h"
#include "gui/keyboard/key_layer_ctrl.h"
#include "gui/keyboard/keyboard_ctrl.h"
#include "gui/keyboard/keyboard_widgets.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/list_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/manager.h"
#include "gui/widgets/tab_controls.h"
#include "keyboard/keyboard_model.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <algorithm>

namespace kx {

namespace {

namespace id = advanced_key_id;

constexpr char kResetKeyImage[] = "icon_btn_resetkey.png";
constexpr char kResetAllImage[] = "icon_btn_reset.png";
constexpr char kLayerImage[] = "fn_identification.png";
constexpr int kSelectableLayers = text_id::kLayerCount;
// With ids 121 to 126 this gives 6 kind buttons.
constexpr int kKindCount = id::kKindLast - id::kKindFirst + 1;

// The page, in design units: the profile row on top (its box belongs to the profile bar), the
// picture under it, then the kind buttons and the list. The page area is 1552 wide.
constexpr int kPageWidth = 1552;
constexpr int kRowHeight = 40;
constexpr int kGap = 8;
constexpr QRect kLayerRect(360, 0, 540, kRowHeight);
// Reset-all sits at the right edge, x = 1552 - 40 = 1512; reset-key sits one gap to its left, x =
// 1512 - 8 - 40 = 1464.
constexpr QRect kResetAllRect(kPageWidth - kRowHeight, 0, kRowHeight, kRowHeight);
constexpr QRect kResetKeyRect(kResetAllRect.left() - kGap - kRowHeight, 0, kRowHeight, kRowHeight);
constexpr QRect kPictureRect(0, kRowHeight + 12, kPageWidth, 384);
// QRect::bottom() is top + height - 1, so the picture ends at 52 + 384 - 1 = 435 and the kind row
// starts at 435 + 1 + 12 = 448.
constexpr int kKindTop = kPictureRect.bottom() + 1 + 12;
constexpr int kKindWidth = 120;
// The list starts at 448 + 40 + 12 = 500 and spans x 0 to 899. The delete button follows at 899 +
// 1 + 8 = 908.
constexpr QRect kListRect(0, kKindTop + kRowHeight + 12, 900, 250);
constexpr QRect kDeleteRect(kListRect.right() + 1 + kGap, kListRect.top(), kRowHeight, kRowHeight);
// The key check fills the rest of the row beside the list.
constexpr int kHeldKeysLeft = kDeleteRect.right() + 1 + 3 * kGap;
// The held keys start at 947 + 1 + 24 = 972, so they are 1552 - 972 = 580 wide and reach from 448
// down to the list's bottom row 749, a height of 302.
constexpr QRect kHeldKeysRect(kHeldKeysLeft, kKindTop, kPageWidth - kHeldKeysLeft, kListRect.bottom() + 1 - kKindTop);

int KindOfButton(int controlId)
{
    // Button ids map in order onto consecutive kinds from kDks: 121 gives kDks and 126 gives kDks
    // + 5. KindButton and the labels in CreateControls use the same mapping the other way.
    return assignment_kind::kDks + (controlId - id::kKindFirst);
}

std::shared_ptr<KeyboardModel> Borrowed(KeyboardModel* model)
{
    // The shared pointer's deleter does nothing, so the panel never owns the model; the model must
    // outlive the picture control.
    return std::shared_ptr<KeyboardModel>(model, [](KeyboardModel*) {});
}

} // namespace

void AdvancedKeyPanel::EditorDeleter::operator()(CustomKeyDKSDlg* editor) const
{
    // The editor may be inside one of its own handlers: it goes once that returns.
    if (editor != nullptr) {
        editor->hide();
        // The editor is hidden at once but destroyed later by the event loop. This is why
        // m_editor.reset() can run from inside the editor's own closed hook.
        editor->deleteLater();
    }
}

AdvancedKeyPanel::AdvancedKeyPanel(MDialog& dialog, MTabLayout& layout, AdvancedKeyLogic logic,
                                   AdvancedKeyPanelHooks hooks)
    : m_dialog(dialog), m_logic(std::move(logic)), m_hooks(std::move(hooks)),
      m_assigner(AdvancedKeyAssignerContext{
          *m_logic.store, *m_logic.flags, m_hooks.queueTask, m_logic.setPerformance,
          [this] {
              if (m_logic.syncPerformance)
                  m_logic.syncPerformance(Profile());
          },
          [this] {
              m_logic.keys->editor.RefreshPage();
              RebuildList();
          }})
{
    // Widgets are registered before controls are created by kind name. Rectangles are set once
    // every control exists, and ApplyTexts runs last, which also fills the list for the first
    // time.
    RegisterKeyboardWidgets();
    CreateControls(layout);
    UISize();
    ApplyTexts();
}

AdvancedKeyPanel::~AdvancedKeyPanel() = default;

void AdvancedKeyPanel::CreateControls(MTabLayout& layout)
{
    const auto create = [&](const char* kind, int controlId) {
        // Each control is created with an empty rectangle; UISize places it afterwards.
        return m_dialog.CreateControl(QString::fromLatin1(kind), controlId, QRect(), &layout);
    };
    m_picture = dynamic_cast<KeyboardCtrl*>(create("KeyboardCtrl", id::kKeyboard));
    m_layers = dynamic_cast<KeyLayerCtrl*>(create("KeyLayerCtrl", id::kLayerSelector));
    m_resetKey = dynamic_cast<MButton*>(create("MButton", id::kResetKey));
    m_resetAll = dynamic_cast<MButton*>(create("MButton", id::kResetAll));
    m_list = dynamic_cast<MListBox*>(create("MListBox", id::kList));
    m_delete = dynamic_cast<MButton*>(create("MButton", id::kDelete));
    m_heldKeys = dynamic_cast<CKeyTestCtrl*>(create("CKeyTestCtrl", id::kHeldKeys));
    for (int controlId = id::kKindFirst; controlId <= id::kKindLast; ++controlId)
        m_kinds.push_back(dynamic_cast<MButton*>(create("MButton", controlId)));
    // Q_ASSERT checks only in debug builds, and it leaves out the kind buttons.
    Q_ASSERT(m_picture && m_layers && m_resetKey && m_resetAll && m_list && m_delete && m_heldKeys);

    if (m_logic.picture != nullptr)
        m_picture->SetModel(Borrowed(m_logic.picture));
    m_picture->SetKeyboardCtrlMode(PictureMode::Keys);
    m_picture->SetSelectionMode(SelectionMode::Single);
    for (MButton* button : {m_resetKey, m_resetAll})
        button->SetLook(MButton::Look::Icon);
    m_resetKey->SetImage(QString::fromLatin1(kResetKeyImage));
    m_resetAll->SetImage(QString::fromLatin1(kResetAllImage));
    m_delete->SetTitle(QStringLiteral("\u2715"));
    for (int kind = 0; kind < kKindCount; ++kind)
        m_kinds[static_cast<std::size_t>(kind)]->SetTitle(AdvancedKindLabel(assignment_kind::kDks + kind));
    for (int layer = 0; layer < kSelectableLayers; ++layer)
        m_layers->AddItem(GetText(text_id::kLayerFirst + layer), QString::fromLatin1(kLayerImage));
    m_layers->SetCurSel(Layer());
}

void AdvancedKeyPanel::UISize()
{
    m_layers->SetRect(kLayerRect);
    m_resetKey->SetRect(kResetKeyRect);
    m_resetAll->SetRect(kResetAllRect);
    m_picture->SetRect(kPictureRect);
    for (int kind = 0; kind < kKindCount; ++kind)
        m_kinds[static_cast<std::size_t>(kind)]->SetRect(
            QRect(kind * (kKindWidth + kGap), kKindTop, kKindWidth, kRowHeight));
    m_list->SetRect(kListRect);
    m_delete->SetRect(kDeleteRect);
    m_heldKeys->SetRect(kHeldKeysRect);
}

void AdvancedKeyPanel::ApplyTexts()
{
    m_resetKey->SetTooltip(GetText(text_id::kTooltipResetKey));
    m_resetAll->SetTooltip(GetText(text_id::kTooltipResetAllKeys));
    m_delete->SetTooltip(GetText(text_id::kAdvancedDeleteTooltip));
    m_heldKeys->SetCaption(GetText(text_id::kKeyCheckCaption));
    m_heldKeys->SetHint(GetText(text_id::kKeyCheckHint));
    for (int layer = 0; layer < kSelectableLayers; ++layer)
        m_layers->SetItemText(layer, GetText(text_id::kLayerFirst + layer));
    RebuildList();
}

int AdvancedKeyPanel::Profile() const
{
    // The shared state is read on every call, so profile and layer changes made elsewhere take
    // effect without notice.
    return m_logic.keys->state.pageProfile.load();
}

int AdvancedKeyPanel::Layer() const
{
    return m_logic.keys->state.currentLayer.load();
}

MButton* AdvancedKeyPanel::KindButton(int macroType) const
{
    const int index = macroType - assignment_kind::kDks;
    if (index < 0 || index >= static_cast<int>(m_kinds.size()))
        return nullptr;
    return m_kinds[static_cast<std::size_t>(index)];
}

// ---- notifications -----------------------------------------------------------------------------

bool AdvancedKeyPanel::OnMessage(int controlId, int code, int value, const QString&)
{
    // Returning false for ids that are not the panel's lets the caller route the message
    // elsewhere. The panel's own ids return true even when the code is ignored.
    const bool kind = controlId >= id::kKindFirst && controlId <= id::kKindLast;
    if (!kind && controlId != id::kKeyboard && controlId != id::kLayerSelector && controlId != id::kResetKey &&
        controlId != id::kResetAll && controlId != id::kList && controlId != id::kDelete)
        return false;
    if (controlId == id::kList && code == kNotifyDoubleClick) {
        // A double-click on a row opens that row's stored record; an index outside the items is
        // ignored.
        if (value >= 0 && value < static_cast<int>(m_items.size()))
            EditRecord(m_items[static_cast<std::size_t>(value)].macroId);
        return true;
    }
    if (code != kNotifyActivated)
        return true;
    if (kind) {
        OpenEditor(KindOfButton(controlId));
        return true;
    }
    switch (controlId) {
    case id::kKeyboard:
        OnKeyClicked(value);
        break;
    case id::kLayerSelector:
        // Any open editor is closed because AcceptDraft reads the layer only when the user
        // accepts, so an editor left open would store its draft on the newly chosen layer.
        m_logic.keys->editor.SelectLayer(value);
        ResetPage();
        RebuildList();
        break;
    case id::kResetKey:
        ResetKey();
        break;
    case id::kResetAll:
        ResetAll();
        break;
    case id::kDelete:
        DeleteSelected();
        break;
    default:
        break;
    }
    return true;
}

void AdvancedKeyPanel::OnKeyClicked(int keyCode)
{
    // A key code of zero or less means no key was hit.
    if (keyCode <= 0)
        return;
    // While an editor is open, picture clicks go to the editor and do not change the list.
    if (m_editor) {
        m_editor->OnPictureKey(keyCode);
        return;
    }
    // A key with no record on this layer is ignored. A key with a record selects its row, marks
    // all of the record's keys and opens the record.
    const int index = ItemOfKey(m_items, keyCode);
    if (index < 0)
        return;
    m_list->SetCurSel(index);
    const AdvancedListItem& item = m_items[static_cast<std::size_t>(index)];
    // Both keys of a pair show as chosen.
    m_picture->Model().SelectExactly(item.keys);
    m_picture->UpdateControl();
    EditRecord(item.macroId);
}

// ---- the editor ------------------------------------------------------------------------------

void AdvancedKeyPanel::OpenEditor(int macroType)
{
    // Nothing opens for a kind that is not advanced, or while the profile is 0 or less.
    if (!IsAdvancedKind(macroType) || Profile() <= 0)
        return;
    AdvancedKeyDraft draft;
    draft.macroType = macroType;
    // A key already chosen on the picture is the new key's (a pair's first key).
    const int selected = m_picture->GetCurrentKeyValue();
    if (selected > 0) {
        if (IsPairKind(macroType))
            draft.pairFirst = selected;
        else
            draft.keyCode = selected;
    }
    ShowEditor(draft, 0);
    if (m_editor && IsPairKind(macroType) && selected > 0) {
        // The next click gives the second key.
        m_editor->OnPictureKey(selected);
    }
}

void AdvancedKeyPanel::EditRecord(int macroId)
{
    AdvancedKeyDraft draft;
    if (!LoadDraft(*m_logic.store, macroId, draft))
        return;
    ShowEditor(draft, macroId);
}

void AdvancedKeyPanel::ShowEditor(const AdvancedKeyDraft& draft, int editId)
{
    // One editor at a time: an open one goes first.
    m_editor.reset();
    AdvancedEditorHooks hooks;
    hooks.accept = [this](const AdvancedKeyDraft& edited, int edit) { return AcceptDraft(edited, edit); };
    hooks.closed = [this] {
        m_editor.reset();
        EnableKindButtons(true);
        m_picture->ResetAllItemCheck(false);
        m_picture->UpdateControl();
    };
    hooks.pickTravel = m_hooks.pickTravel;
    m_editor.reset(new CustomKeyDKSDlg(&m_dialog, draft, editId, std::move(hooks)));
    // Under the picture, centred on the page: every key stays in reach for choosing the key.
    const QWidget* picture = m_picture->Widget();
    // For example, with the picture's global bottom-left at (100, 600), a picture 1552 wide and an
    // editor 500 wide, the editor goes to x = 100 + 526 = 626 and y = 600 plus the scaled 8-unit
    // gap.
    const QPoint pictureBottomLeft = picture->mapToGlobal(QPoint(0, picture->height()));
    m_editor->move(pictureBottomLeft.x() + (picture->width() - m_editor->width()) / 2,
                   pictureBottomLeft.y() + Manager::Scaled(kGap));
    m_editor->show();
    // The kind buttons stay disabled while an editor exists; the closed hook and ResetPage enable
    // them again.
    EnableKindButtons(false);
}

bool AdvancedKeyPanel::AcceptDraft(const AdvancedKeyDraft& draft, int editId)
{
    // A draft with a missing key or two identical keys is refused with a message, and nothing is
    // stored.
    const DraftProblem problem = CheckDraft(draft);
    if (problem != DraftProblem::None) {
        AskMessage(GetText(problem == DraftProblem::SameKeys ? text_id::kAdvancedSameKeys
                                                             : text_id::kAdvancedKeyMissingKeyMessage),
                   GetText(text_id::kAdvancedKeyTitle), kMessageBoxStyleOk);
        return false;
    }
    // Profile and layer are read when the draft is accepted, not when the editor opened.
    const int profile = Profile();
    const int layer = Layer();
    const int macroId = StoreDraft(*m_logic.store, draft, profile, layer, editId);
    // A macro id below 1 means nothing was stored, so no key is assigned.
    if (macroId < 1)
        return false;
    m_assigner.Assign(profile, layer, draft.keyCode, macroId);
    return true;
}

void AdvancedKeyPanel::EnableKindButtons(bool enabled)
{
    for (MButton* button : m_kinds)
        button->SetEnabled(enabled);
}

void AdvancedKeyPanel::ResetPage()
{
    m_editor.reset();
    EnableKindButtons(true);
    m_picture->ResetAllItemCheck(false);
    m_picture->UpdateControl();
}

// ---- list, delete and reset ------------------------------------------------------------------

void AdvancedKeyPanel::RebuildList()
{
    const int selected = m_list->GetCurSel();
    // The selection is remembered by macro id, not by row. If record 7 moves from row 2 to row 1
    // it stays selected; if it is gone, no row is selected after ResetContent.
    const int selectedId =
        selected >= 0 && selected < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(selected)].macroId : 0;
    m_items = LayerAdvancedKeys(*m_logic.store, Profile(), Layer(), [](int textId) { return GetText(textId); });
    m_list->ResetContent();
    for (const AdvancedListItem& item : m_items) {
        const int index = m_list->AddString(item.text, item.macroId);
        if (item.macroId == selectedId)
            m_list->SetCurSel(index);
    }
    // The layer selector is resynchronised too, because a rebuild can follow a layer change made
    // elsewhere.
    m_layers->SetCurSel(Layer());
}

void AdvancedKeyPanel::DeleteSelected()
{
    const int selected = m_list->GetCurSel();
    if (selected < 0 || selected >= static_cast<int>(m_items.size()))
        return;
    const int macroId = m_items[static_cast<std::size_t>(selected)].macroId;
    // An editor of the deleted record would store it again.
    if (m_editor && m_editor->EditId() == macroId)
        ResetPage();
    m_assigner.Delete(Profile(), Layer(), macroId);
}

void AdvancedKeyPanel::ResetKey()
{
    // The list is rebuilt only when the key editor reports that the reset changed something.
    if (m_logic.keys->editor.ResetKey(m_picture->GetCurrentKeyValue()))
        RebuildList();
}

void AdvancedKeyPanel::ResetAll()
{
    // Anything but OK from the confirmation leaves every key as it is.
    if (AskMessage(GetText(text_id::kResetAllAdvancedMessage), GetText(text_id::kResetAllAdvancedTitle),
                   kMessageBoxStyleOkCancel) != kModalOk)
        return;
    m_logic.keys->editor.ResetAllKeys();
    RebuildList();
}

int AdvancedKeyPanel::AskMessage(const QString& message, const QString& title, int style)
{
    // A message-box hook from the page takes precedence; without one, the box opens directly over
    // the dialog.
    if (m_hooks.messageBox)
        return m_hooks.messageBox(message, title, style);
    return ShowMessageBox(message, &m_dialog, title, style);
}

} // namespace kx
