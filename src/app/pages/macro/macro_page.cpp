// The macro page.
#include "app/pages/macro/macro_page.h"

#include "app/pages/macro/macro_ids.h"
#include "app/pages/macro/macro_page_views.h"
#include "features/macros/macro_text.h"
#include "features/macros/macros_logic.h"
#include "gui/dialogs/message_box.h"
#include "gui/profile_bar/profile_row.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/list_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/text_controls.h"
#include "platform/decimal_text.h"
#include "protocol/macro_table_codec.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>

namespace kx {

using namespace macro_control;

// m_keys is given a way to reach the dialog widget and a callback that turns each recorded key
// into a row through Record.
MacroPage::MacroPage(PageHost& host, MacrosLogic* logic, MacroPageViews* views)
    : ShellPage(host), m_logic(logic), m_views(views),
      m_keys([this]() -> QWidget& { return Host().Dialog(); }, [this](const RecordedKey& key) { Record(key); })
{
    // The save dialog is used for export and the open dialog for import; an empty string comes
    // back when the user cancels.
    m_chooseFile = [this](bool save) {
        QWidget* parent = &Host().Dialog();
        return save ? QFileDialog::getSaveFileName(parent, QString(), QString(), QStringLiteral("Macro (*.xml)"))
                    : QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("Macros (*.xml)"));
    };
}

// This must run before InitUI: the profile-file buttons are only created when both the store and
// the core have been set.
void MacroPage::SetProfileFiles(ProfileFileStores store, KeyProfileCore& core, ProfileFileHooks hooks)
{
    m_profileStore.emplace(store);
    m_profileCore = &core;
    m_profileFileHooks = std::move(hooks);
}

MacroPage::~MacroPage()
{
    // The views are detached so that reports from the macro logic do not reach a page that no
    // longer exists.
    if (m_views != nullptr)
        m_views->Attach(nullptr);
}

namespace {

constexpr int kMiddle = 316;
constexpr int kRight = 1092;
constexpr int kListBottom = 652;
constexpr QRect kListRect(0, 52, 300, kListBottom - 52);
// Seven list buttons wrap four to a row: index 5 lands at x (5 % 4) * 76 = 76 and y 664 + 44 =
// 708.
QRect ListButtonRect(int index) { return {(index % 4) * 76, 664 + (index / 4) * 44, 72, 36}; }
constexpr QRect kEventListRect(kMiddle, 52, 760, kListBottom - 52);
QRect EventButtonRect(int index) { return {kMiddle + index * 152, 664, 144, 36}; }
constexpr QRect kStartRect(kRight, 52, 220, 40);
constexpr QRect kHintRect(kRight, 100, 460, 60);
// The third delay option (fixed) is 300 wide instead of 460 to leave room for the fixed delay
// field, which sits at kRight + 310 on the same line, y 170 + 2 * 36 = 242.
QRect DelayRect(int index) { return {kRight, 170 + index * 36, index == 2 ? 300 : 460, 30}; }
constexpr QRect kFixedDelayRect(kRight + 310, 242, 100, 30);
constexpr QRect kPlayTimesLabelRect(kRight, 290, 200, 30);
constexpr QRect kPlayTimesRect(kRight + 210, 290, 100, 30);
QRect OptionRect(int index) { return {kRight, 344 + index * 40, 150, 30}; }
QRect OptionFieldRect(int index) { return {kRight + 160, 344 + index * 40, 300, 30}; }
constexpr QRect kPositionRect(kRight, 466, 200, 32);
constexpr QRect kInsertRect(kRight + 220, 466, 240, 32);
constexpr QRect kMessageRect(kRight, 520, 460, 80);
// The profile-file buttons at the right end of the profile row.
constexpr QRect kExportProfileRect(kRight + 460 - 88, 0, 40, 40);
// Export at x 1092 + 460 - 88 = 1464 and import at 1512 puts both 40-wide buttons side by side, 8
// apart, at the row's right end.
constexpr QRect kImportProfileRect(kRight + 460 - 40, 0, 40, 40);

// The delay is the fourth column, following the header order Event, Type, Value, Delay set in
// ApplyTexts.
constexpr int kColumnDelay = 3;

// The controls that recording disables.
constexpr int kEditingControls[] = {kMacroList, kNew, kDelete, kCopy, kImport, kExport, kRename, kPaste,
                                    kKeyOption, kMouseOption, kTextOption, kKeyField, kTextField, kMouseBox,
                                    kInsertPosition, kInsert, kPlayTimes, kDelayMeasured, kDelayNone, kDelayFixed,
                                    kFixedDelay, kMoveUp, kMoveDown, kDeleteEvent, kClearEvents, kSave, kEventList};

QString TypeText(int type)
{
    switch (type) {
    case macro_event_type::kKeyDown:
        return GetText(text_id::kMacroTypeKeyDown);
    case macro_event_type::kKeyUp:
        return GetText(text_id::kMacroTypeKeyUp);
    case macro_event_type::kMouseDown:
        return GetText(text_id::kMacroTypeMouseDown);
    case macro_event_type::kMouseUp:
        return GetText(text_id::kMacroTypeMouseUp);
    default:
        // An event type without a name is shown as its number.
        return QString::number(type);
    }
}

CCheckButton* Check(MDialog& dialog, int id)
{
    return dialog.GetControlAs<CCheckButton>(id);
}

} // namespace

MControl* MacroPage::Create(const char* kind, int id, const QRect& rect, MControl* parent)
{
    return Host().Dialog().CreateControl(QString::fromLatin1(kind), id, rect, parent);
}

void MacroPage::InitUI(MTabLayout& layout)
{
    CreateProfileRow(Host().Dialog(), layout, kOtherProfileRows[2]);
    if (m_profileStore && m_profileCore != nullptr) {
        m_profileFiles = std::make_unique<ProfileFileButtons>(Host().Dialog(), *m_profileStore, *m_profileCore,
                                                              kExportProfile, kImportProfile, m_profileFileHooks);
        // ProfileFileButtons is told the two ids before the buttons exist; SetButtons then hands
        // it the controls, which may be null if creation failed.
        m_profileFiles->SetButtons(dynamic_cast<MButton*>(Create("MButton", kExportProfile, kExportProfileRect, &layout)),
                                   dynamic_cast<MButton*>(Create("MButton", kImportProfile, kImportProfileRect, &layout)));
    }
    m_list = dynamic_cast<MListBox*>(Create("MListBox", kMacroList, kListRect, &layout));
    const int listButtons[] = {kNew, kDelete, kCopy, kPaste, kImport, kExport, kRename};
    for (int i = 0; i < 7; ++i)
        Create("MButton", listButtons[i], ListButtonRect(i), &layout);
    m_events = dynamic_cast<CRecordList*>(Create("CRecordList", kEventList, kEventListRect, &layout));
    const int eventButtons[] = {kMoveUp, kMoveDown, kDeleteEvent, kClearEvents, kSave};
    for (int i = 0; i < 5; ++i)
        Create("MButton", eventButtons[i], EventButtonRect(i), &layout);

    Create("MButton", kStartRecording, kStartRect, &layout);
    // Start and stop share one rect; EnableEditing shows only one of them at a time depending on
    // whether recording is on.
    Create("MButton", kStopRecording, kStartRect, &layout);
    if (auto* hint = dynamic_cast<MText*>(Create("MText", kRecordingHint, kHintRect, &layout)))
        hint->SetWordWrap(true);
    const int delays[] = {kDelayMeasured, kDelayNone, kDelayFixed};
    for (int i = 0; i < 3; ++i) {
        if (auto* radio = dynamic_cast<CCheckButton*>(Create("CRadioButton", delays[i], DelayRect(i), &layout)))
            radio->SetGroup(kDelayGroup);
    }
    m_fixedDelay = dynamic_cast<MEdit*>(Create("MEdit", kFixedDelay, kFixedDelayRect, &layout));
    Create("MText", kPlayTimesLabel, kPlayTimesLabelRect, &layout);
    m_playTimes = dynamic_cast<MEdit*>(Create("MEdit", kPlayTimes, kPlayTimesRect, &layout));

    const int options[] = {kKeyOption, kMouseOption, kTextOption};
    for (int i = 0; i < 3; ++i) {
        if (auto* radio = dynamic_cast<CCheckButton*>(Create("CRadioButton", options[i], OptionRect(i), &layout)))
            radio->SetGroup(kEventKindGroup);
    }
    m_keyField = dynamic_cast<MEdit*>(Create("MEdit", kKeyField, OptionFieldRect(0), &layout));
    // The key recorder writes the captured key into this field; it may be given null if the field
    // was not created.
    m_keys.SetKeyField(m_keyField);
    m_mouseBox = dynamic_cast<MComboBox*>(Create("MComboBox", kMouseBox, OptionFieldRect(1), &layout));
    m_textField = dynamic_cast<MEdit*>(Create("MEdit", kTextField, OptionFieldRect(2), &layout));
    m_position = dynamic_cast<MComboBox*>(Create("MComboBox", kInsertPosition, kPositionRect, &layout));
    Create("MButton", kInsert, kInsertRect, &layout);
    if (auto* message = dynamic_cast<MText*>(Create("MText", kPageMessage, kMessageRect, &layout)))
        message->SetWordWrap(true);

    if (m_keyField != nullptr) {
        // The field is read-only so the user cannot type into it; its text only comes from the
        // captured key.
        m_keyField->SetReadOnly(true);
        // The key field takes a key while it has the focus.
        class FocusWatch final : public QObject
        {
        public:
            FocusWatch(MacroPage& page, QObject* parent) : QObject(parent), m_page(page) {}
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::FocusIn)
                    m_page.m_keys.StartCapture();
                else if (event->type() == QEvent::FocusOut)
                    m_page.m_keys.EndCapture();
                // The base filter is returned, so the focus events still reach the field itself.
                return QObject::eventFilter(watched, event);
            }

        private:
            MacroPage& m_page;
        };
        // The watcher's parent is the key field, so it is destroyed with the field.
        m_keyField->installEventFilter(new FocusWatch(*this, m_keyField));
    }
    if (m_list != nullptr) {
        m_list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(m_list, &QWidget::customContextMenuRequested, m_list, [this](const QPoint& at) {
            // The menu lives on the stack: exec blocks until a command is chosen or the menu is
            // dismissed, and the menu is destroyed afterwards.
            QMenu menu(m_list);
            const std::pair<int, int> items[] = {{kMenuNew, text_id::kMacroNew},       {kMenuDelete, text_id::kMacroDelete},
                                                 {kMenuCopy, text_id::kMacroCopy},     {kMenuPaste, text_id::kMacroPaste},
                                                 {kMenuImport, text_id::kMacroImport}, {kMenuExport, text_id::kMacroExport},
                                                 {kMenuRename, text_id::kMacroRename}};
            for (const auto& [command, text] : items) {
                QAction* action = menu.addAction(GetText(text));
                QObject::connect(action, &QAction::triggered, m_list, [this, command] { OnMenuCommand(command); });
            }
            menu.exec(m_list->mapToGlobal(at));
        });
        QObject::connect(m_list, &QListWidget::itemChanged, m_list, [this](QListWidgetItem* item) {
            if (m_logic == nullptr || item == nullptr)
                return;
            const int id = item->data(Qt::UserRole).toInt();
            MacroRecord macro;
            // Signals for an unchanged text (such as the ones raised while items are filled or
            // flagged) end here because the name still matches the stored one.
            if (!m_logic->book.Get(id, macro) || item->text() == macro.name)
                return;
            // An empty name is not kept: the stored one comes back.
            if (!m_logic->book.Rename(id, item->text()))
                item->setText(macro.name);
        });
    }
    if (m_events != nullptr) {
        m_events->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        QObject::connect(m_events, &QTreeWidget::itemChanged, m_events, [this](QTreeWidgetItem* item, int column) {
            // Refilling the list raises itemChanged for every row; m_showingRows is set during
            // ShowRows and ShowNewRows so those signals are not taken as edits.
            if (m_showingRows || item == nullptr)
                return;
            const int row = m_events->indexOfTopLevelItem(item);
            // Only a delay is taken from the edited text; an edit in any other column is undone by
            // drawing the rows from m_rows again.
            if (column == kColumnDelay)
                EditDelay(row, item->text(column));
            else
                ShowRows(); // only the delay is edited in place
        });
    }
    ApplyTexts();
    // The views are attached before Reload, so reports that come in from then on reach this page.
    if (m_views != nullptr)
        m_views->Attach(this);
    Reload();
}

void MacroPage::ApplyTexts()
{
    MDialog& dialog = Host().Dialog();
    if (m_profileFiles != nullptr)
        m_profileFiles->ApplyTexts();
    const std::pair<int, int> titles[] = {
        {kNew, text_id::kMacroNew},           {kDelete, text_id::kMacroDelete},
        {kCopy, text_id::kMacroCopy},         {kPaste, text_id::kMacroPaste},
        {kImport, text_id::kMacroImport},     {kExport, text_id::kMacroExport},
        {kRename, text_id::kMacroRename},     {kMoveUp, text_id::kMacroMoveUp},
        {kMoveDown, text_id::kMacroMoveDown}, {kDeleteEvent, text_id::kMacroDeleteEvent},
        {kClearEvents, text_id::kMacroClearEvents}, {kSave, text_id::kMacroSave},
        {kStartRecording, text_id::kMacroStartRecording}, {kStopRecording, text_id::kMacroStopRecording},
        {kDelayMeasured, text_id::kMacroDelayMeasured}, {kDelayNone, text_id::kMacroDelayNone},
        {kDelayFixed, text_id::kMacroDelayFixed}, {kPlayTimesLabel, text_id::kMacroPlayTimes},
        {kKeyOption, text_id::kMacroKeyOption}, {kMouseOption, text_id::kMacroMouseOption},
        {kTextOption, text_id::kMacroTextOption}, {kInsert, text_id::kMacroInsert},
    };
    for (const auto& [id, text] : titles) {
        if (auto* control = dynamic_cast<MControlFont*>(dialog.GetControl(id)))
            control->SetTitle(GetText(text));
    }
    if (m_events != nullptr)
        m_events->SetColumns({GetText(text_id::kMacroColumnEvent), GetText(text_id::kMacroColumnType),
                              GetText(text_id::kMacroColumnValue), GetText(text_id::kMacroColumnDelay)});
    if (m_mouseBox != nullptr) {
        // The selection is kept across the refill; max turns an empty selection (-1) into the
        // first item.
        const int chosen = std::max(0, m_mouseBox->GetCurSel());
        m_mouseBox->ResetContent();
        for (int i = 0; i < text_id::kMacroMouseButtonCount; ++i)
            m_mouseBox->AddItem(GetText(text_id::kMacroMouseButtonFirst + i), i + 1);
        m_mouseBox->SetCurSel(chosen);
    }
    if (m_position != nullptr) {
        const int chosen = std::max(0, m_position->GetCurSel());
        m_position->ResetContent();
        // The insert position is stored as item data 0 for before and 1 for after the selected
        // row.
        m_position->AddItem(GetText(text_id::kInsertBefore), 0);
        m_position->AddItem(GetText(text_id::kInsertAfter), 1);
        m_position->SetCurSel(chosen);
    }
    // The event rows include translated type names, so they are drawn again.
    ShowRows();
}

void MacroPage::Reload()
{
    if (m_list == nullptr)
        return;
    // Recording is stopped before the list is cleared, so no recorded key arrives for a macro that
    // is no longer shown.
    if (m_keys.State() == KeyState::Recording)
        StopRecording();
    m_list->ResetContent();
    m_rows.clear();
    ShowRows();
    // Editing stays disabled when there is no logic or no macro; it is only enabled once the first
    // macro is selected and shown.
    EnableEditing(false);
    if (m_logic == nullptr)
        return;
    for (const MacroRecord& macro : m_logic->book.LoadList())
        m_list->AddString(macro.name, macro.macroId);
    for (int i = 0; i < m_list->GetCount(); ++i)
        m_list->item(i)->setFlags(m_list->item(i)->flags() | Qt::ItemIsEditable);
    if (m_list->GetCount() > 0) {
        m_list->SetCurSel(0);
        ShowMacro(0);
        EnableEditing(true);
    }
}

int MacroPage::SelectedMacroId() const
{
    // 0 stands for no macro selected.
    if (m_list == nullptr || m_list->GetCurSel() < 0)
        return 0;
    return m_list->GetItemData(m_list->GetCurSel());
}

int MacroPage::SelectedRow() const
{
    // -1 when the event list was not created; otherwise whatever the list reports as its current
    // row.
    return m_events != nullptr ? m_events->GetCurSel() : -1;
}

std::vector<QString> MacroPage::ListedNames() const
{
    std::vector<QString> names;
    for (int i = 0; m_list != nullptr && i < m_list->GetCount(); ++i)
        names.push_back(m_list->GetText(i));
    return names;
}

void MacroPage::ShowMacro(int index)
{
    MDialog& dialog = Host().Dialog();
    // Showing any macro drops a pending copy, so a paste uses only a copy made while this macro is
    // shown.
    m_copiedId = 0;
    m_rows.clear();
    if (m_position != nullptr)
        m_position->SetCurSel(0);
    if (auto* key = Check(dialog, kKeyOption))
        key->SetCheck(true);
    m_keys.ClearCapture();
    if (m_playTimes != nullptr)
        m_playTimes->SetTitle(QStringLiteral("1"));
    if (m_fixedDelay != nullptr)
        m_fixedDelay->SetTitle(QString::number(macro_limits::kDefaultFixedDelayMs));
    // The controls are set to their defaults first; they stay so when there is no logic or the id
    // is not in the book.
    DelayMode mode = DelayMode::Measured;
    MacroRecord macro;
    const int id = index >= 0 && m_list != nullptr ? m_list->GetItemData(index) : 0;
    if (m_logic != nullptr && m_logic->book.Get(id, macro)) {
        if (m_playTimes != nullptr)
            m_playTimes->SetTitle(QString::number(macro.playTimes));
        mode = DelayModeOf(macro.delayType);
        if (mode == DelayMode::Fixed && m_fixedDelay != nullptr)
            m_fixedDelay->SetTitle(QString::number(macro.delayTime));
        // m_rows is the page's working copy of the events; moves, deletes, inserts and delay edits
        // change it until Save is called.
        m_rows = m_logic->book.Events(id);
    }
    const int radios[] = {kDelayMeasured, kDelayNone, kDelayFixed};
    // The radio is picked by the mode's value less one, so Measured, None and Fixed must have the
    // values 1, 2 and 3 in the order of radios.
    if (auto* radio = Check(dialog, radios[static_cast<int>(mode) - 1]))
        radio->SetCheck(true);
    if (m_fixedDelay != nullptr)
        m_fixedDelay->SetEnabled(mode == DelayMode::Fixed);
    ShowPageMessage(QString());
    ShowRows();
}

void MacroPage::ShowRows()
{
    if (m_events == nullptr)
        return;
    m_showingRows = true;
    // The current row is restored after the refill when it still exists; after a clear or a
    // shorter macro nothing is selected.
    const int selected = m_events->GetCurSel();
    m_events->ResetContent();
    for (const MacroEventRecord& row : m_rows) {
        const int index = m_events->AddRecord(
            {row.desc, TypeText(row.type), QString::number(row.value), QString::number(row.delayTime)});
        if (QTreeWidgetItem* item = m_events->topLevelItem(index))
            item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    if (selected >= 0 && selected < m_events->GetCount())
        m_events->SetCurSel(selected);
    m_showingRows = false;
}

void MacroPage::ShowNewRows(std::size_t shown)
{
    // While recording, only the newest rows and the delay of the one before them change: the
    // list is not drawn anew for every key.
    if (m_events == nullptr || shown > m_rows.size() || static_cast<int>(shown) != m_events->GetCount()) {
        ShowRows();
        return;
    }
    m_showingRows = true;
    if (shown > 0) {
        // The delay of the last row already on screen changes once the next event arrives: with
        // shown 3 and five rows, row 2's delay is rewritten and rows 3 and 4 are appended.
        if (QTreeWidgetItem* item = m_events->topLevelItem(static_cast<int>(shown) - 1))
            item->setText(kColumnDelay, QString::number(m_rows[shown - 1].delayTime));
    }
    for (std::size_t i = shown; i < m_rows.size(); ++i) {
        const MacroEventRecord& row = m_rows[i];
        const int index = m_events->AddRecord(
            {row.desc, TypeText(row.type), QString::number(row.value), QString::number(row.delayTime)});
        if (QTreeWidgetItem* item = m_events->topLevelItem(index))
            item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_showingRows = false;
}

void MacroPage::EnableEditing(bool enabled)
{
    MDialog& dialog = Host().Dialog();
    // The stop button is not among these controls, so it stays usable while recording disables
    // everything else.
    for (int id : kEditingControls) {
        if (MControl* control = dialog.GetControl(id))
            control->SetEnabled(enabled);
    }
    // Enabling everything would also enable the fixed delay field; it is then limited again to the
    // fixed delay mode.
    if (enabled && m_fixedDelay != nullptr)
        m_fixedDelay->SetEnabled(ChosenDelayMode() == DelayMode::Fixed);
    const bool recording = m_keys.State() == KeyState::Recording;
    if (MControl* start = dialog.GetControl(kStartRecording)) {
        start->SetVisible(!recording);
        // The start button follows the enabled state even when hidden, so it cannot be pressed
        // while no macro is shown.
        start->SetEnabled(enabled);
    }
    if (MControl* stop = dialog.GetControl(kStopRecording))
        stop->SetVisible(recording);
    if (auto* hint = dialog.GetControlAs<MText>(kRecordingHint))
        hint->SetTitle(recording ? GetText(text_id::kMacroRecordingHint) : QString());
}

void MacroPage::ShowPageMessage(const QString& text)
{
    if (auto* message = Host().Dialog().GetControlAs<MText>(kPageMessage))
        message->SetTitle(text);
}

void MacroPage::Changed()
{
    ShowRows();
    ShowPageMessage(GetText(text_id::kMacroEventsChanged));
}

void MacroPage::OnMessage(int id, int code, int value, const QString&)
{
    // Only activations are handled; other notification codes are ignored.
    if (code != kNotifyActivated)
        return;
    if (m_profileFiles != nullptr && m_profileFiles->Owns(id)) {
        // An imported profile brings its macros into the model's list.
        if (id == kImportProfile && m_profileFiles->Import() > 0)
            Reload();
        else if (id == kExportProfile)
            m_profileFiles->ExportSelected();
        return;
    }
    switch (id) {
    case kMacroList:
        // A macro picked is always the one shown (and saved): taking a key for the field ends.
        if (m_keys.State() != KeyState::Recording) {
            m_keys.EndCapture();
            // value is the index of the macro picked in the list; picks during recording are
            // ignored so the macro being recorded stays shown.
            ShowMacro(value);
        }
        break;
    case kNew:
        OnMenuCommand(kMenuNew);
        break;
    case kDelete:
        OnMenuCommand(kMenuDelete);
        break;
    case kCopy:
        OnMenuCommand(kMenuCopy);
        break;
    case kPaste:
        OnMenuCommand(kMenuPaste);
        break;
    case kImport:
        OnMenuCommand(kMenuImport);
        break;
    case kExport:
        OnMenuCommand(kMenuExport);
        break;
    case kRename:
        OnMenuCommand(kMenuRename);
        break;
    case kDelayMeasured:
    case kDelayNone:
    case kDelayFixed:
        if (m_fixedDelay != nullptr)
            m_fixedDelay->SetEnabled(id == kDelayFixed);
        break;
    case kInsert:
        Insert();
        break;
    case kStartRecording:
        StartRecording();
        break;
    case kStopRecording:
        StopRecording();
        break;
    case kMoveUp:
    case kMoveDown: {
        const int row = SelectedRow();
        // The move helpers report false for a row that cannot move (none selected, or first or
        // last), and then nothing is redrawn.
        if (id == kMoveUp ? MoveRowUp(m_rows, row) : MoveRowDown(m_rows, row)) {
            Changed();
            // Changed redraws the rows, so the selection is set afterwards to follow the moved row
            // to its new place.
            m_events->SetCurSel(id == kMoveUp ? row - 1 : row + 1);
        }
        break;
    }
    case kDeleteEvent: {
        const int row = SelectedRow();
        if (DeleteRow(m_rows, row)) {
            Changed();
            // The row after the deleted one is selected, or the new last row: deleting row 2 of
            // three selects row 1; with an empty list this is -1.
            m_events->SetCurSel(std::min(row, m_events->GetCount() - 1));
        }
        break;
    }
    case kClearEvents:
        m_rows.clear();
        Changed();
        break;
    case kSave:
        Save();
        break;
    default:
        break;
    }
}

void MacroPage::OnMenuCommand(int command)
{
    // Every macro-list command, from the buttons or from the context menu, is ignored while
    // recording.
    if (m_keys.State() == KeyState::Recording)
        return;
    switch (command) {
    case kMenuNew:
        NewMacro();
        break;
    case kMenuDelete:
        DeleteMacro();
        break;
    case kMenuCopy:
        // Copy only remembers the id; Paste uses it later, and showing another macro resets it to
        // 0.
        m_copiedId = SelectedMacroId();
        break;
    case kMenuPaste:
        Paste();
        break;
    case kMenuImport:
        Import();
        break;
    case kMenuExport:
        Export();
        break;
    case kMenuRename:
        Rename();
        break;
    default:
        break;
    }
}

void MacroPage::OnLeave()
{
    // Leaving the page ends both recording and key capture, so neither goes on while another page
    // shows.
    if (m_keys.State() == KeyState::Recording)
        StopRecording();
    m_keys.EndCapture();
}

void MacroPage::CloseTools()
{
    // Closing the tools is treated the same as leaving the page.
    OnLeave();
}

} // namespace kx
