// The macro page: recording a macro, inserting steps by hand, and saving the steps with their
// play settings.
#include "app/pages/macro/macro_page.h"

#include "app/pages/macro/macro_ids.h"
#include "features/macros/macro_text.h"
#include "features/macros/macros_logic.h"
#include "gui/dialogs/message_box.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/text_controls.h"
#include "platform/decimal_text.h"
#include "protocol/macro_table_codec.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

namespace kx {

using namespace macro_control;

void MacroPage::StartRecording()
{
    // Does nothing without the logic, without a selected macro (ids of zero or less) or unless key
    // capture is idle, so a start during recording is ignored.
    if (m_logic == nullptr || SelectedMacroId() <= 0 || m_keys.State() != KeyState::Idle)
        return;
    // The remaining budget decides the start: below kRefuseBelow recording is refused, below
    // kWarnBelow the user is warned but recording still starts, and the recorder is given the
    // budget to count down.
    const int budget = m_logic->book.RecordingBudget();
    const QString title = GetText(text_id::kRecordingTitle);
    if (budget < macro_limits::kRefuseBelow) {
        Host().ShowMessage(GetText(text_id::kRecordingRefused), title, kMessageBoxStyleOk);
        return;
    }
    if (budget < macro_limits::kWarnBelow)
        Host().ShowMessage(GetText(text_id::kRecordingNearlyFull), title, kMessageBoxStyleOk);
    const DelayMode mode = ChosenDelayMode();
    // The fixed delay is read from its field only in Fixed mode; the other modes pass 0.
    const int fixed = mode == DelayMode::Fixed && m_fixedDelay != nullptr ? DelayOfText(m_fixedDelay->GetTitle()) : 0;
    m_recorder.Start(mode, fixed, budget);
    // Rows are cleared and shown empty before key capture starts, so the list shows only what this
    // recording adds.
    m_rows.clear();
    ShowRows();
    m_keys.StartRecording();
    EnableEditing(false);
}

void MacroPage::StopRecording()
{
    // Acts only while recording, so a second call is harmless; Save relies on this to hand a save
    // made during recording over to here.
    if (m_keys.State() != KeyState::Recording)
        return;
    m_recorder.Stop();
    // The recorder's rows replace the page's rows, and capture stops before Save runs, so Save
    // does not come back here.
    m_rows = m_recorder.Rows();
    m_keys.StopRecording();
    EnableEditing(true);
    ShowRows();
    Save();
}

void MacroPage::Record(const RecordedKey& key)
{
    // The row count before the add lets ShowNewRows draw only the rows this key added.
    const std::size_t before = m_rows.size();
    const MacroRecorder::Outcome outcome = m_recorder.Add(key);
    if (outcome == MacroRecorder::Outcome::Ignored)
        return;
    m_rows = m_recorder.Rows();
    ShowNewRows(before);
    // At the limit the key's rows are shown first, then recording stops, which also saves, and the
    // user is told.
    if (outcome == MacroRecorder::Outcome::LimitReached) {
        StopRecording();
        Host().ShowMessage(GetText(text_id::kMacroRecordingFull), GetText(text_id::kRecordingTitle),
                           kMessageBoxStyleOk);
    }
}

DelayMode MacroPage::ChosenDelayMode() const
{
    MDialog& dialog = Host().Dialog();
    // None is checked before Fixed, so it wins when both are checked; with neither checked, or a
    // control missing, Measured is used.
    if (auto* none = dialog.GetControlAs<CCheckButton>(kDelayNone); none != nullptr && none->GetCheck())
        return DelayMode::None;
    if (auto* fixed = dialog.GetControlAs<CCheckButton>(kDelayFixed); fixed != nullptr && fixed->GetCheck())
        return DelayMode::Fixed;
    return DelayMode::Measured;
}

void MacroPage::Insert()
{
    MDialog& dialog = Host().Dialog();
    const int selected = SelectedRow();
    // Position item 1 means After; any other selection, or no position box, means Before.
    const InsertPosition position =
        m_position != nullptr && m_position->GetCurSel() == 1 ? InsertPosition::After : InsertPosition::Before;
    if (auto* key = dialog.GetControlAs<CCheckButton>(kKeyOption); key != nullptr && key->GetCheck()) {
        // A captured value of 0 means no key has been captured yet, so nothing is inserted.
        if (m_keys.CapturedValue() == 0)
            return;
        InsertKeyPair(m_rows, selected, position, m_keys.CapturedLabel(), m_keys.CapturedValue());
    } else if (auto* mouse = dialog.GetControlAs<CCheckButton>(kMouseOption); mouse != nullptr && mouse->GetCheck()) {
        // The mouse box needs a selected item; that item's data is inserted as the value.
        if (m_mouseBox == nullptr || m_mouseBox->GetCurSel() < 0)
            return;
        InsertMousePair(m_rows, selected, position, m_mouseBox->currentText(),
                        m_mouseBox->GetItemData(m_mouseBox->GetCurSel()));
    } else {
        const QString text = m_textField != nullptr ? m_textField->GetTitle() : QString();
        if (text.isEmpty())
            return;
        const TypedText typed = StrokesOfText(text);
        // Text that cannot be typed names its untypable part in a message and inserts nothing.
        if (!typed.strokes) {
            Host().ShowMessage(GetText(text_id::kMacroTextUntypable).arg(typed.untypable),
                               GetText(text_id::kMacroSaveTitle), kMessageBoxStyleOk);
            return;
        }
        InsertTextStrokes(m_rows, selected, position, *typed.strokes);
    }
    // Each successful insert redraws and saves at once; every early return leaves the rows
    // untouched and unsaved.
    ShowRows();
    Save();
}

void MacroPage::EditDelay(int row, const QString& text)
{
    // Out-of-range rows are ignored; an edited delay only marks the page changed and is not saved
    // here.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    m_rows[row].delayTime = DelayOfText(text);
    Changed();
}

void MacroPage::Save()
{
    if (m_keys.State() == KeyState::Recording) {
        StopRecording(); // which saves
        return;
    }
    const int id = SelectedMacroId();
    if (m_logic == nullptr || id <= 0)
        return;
    MacroPlaySettings settings;
    // A missing field counts as 1. The clamped value is written back so the field shows what is
    // saved.
    settings.playTimes = ClampPlayTimes(m_playTimes != nullptr ? DecimalTextToInt(m_playTimes->GetTitle()) : 1);
    if (m_playTimes != nullptr)
        m_playTimes->SetTitle(QString::number(settings.playTimes));
    settings.delayMode = ChosenDelayMode();
    // The fixed delay is read only in Fixed mode; other modes store the default fixed delay.
    settings.fixedDelayMs = settings.delayMode == DelayMode::Fixed && m_fixedDelay != nullptr
                                ? DelayOfText(m_fixedDelay->GetTitle())
                                : macro_limits::kDefaultFixedDelayMs;
    const MacroChange change = m_logic->book.Save(id, m_rows, settings);
    // On failure a non-empty message is shown; an empty one fails silently.
    if (!change.done) {
        if (!change.message.isEmpty())
            Host().ShowMessage(change.message, GetText(text_id::kMacroSaveTitle), kMessageBoxStyleOk);
        return;
    }
    ShowPageMessage(QString());
    Host().ShowWaitDialog();
}

} // namespace kx
