// The macro page's keyboard: recording a macro and capturing one key for the key field, with the
// window holding the keyboard meanwhile so keys the desktop would take reach the page too.
#include "app/pages/macro/macro_page.h"

#include "app/pages/macro/macro_page_views.h"

#include "features/macros/macros_logic.h"
#include "gui/dialogs/message_box.h"
#include "gui/widgets/m_dialog.h"
#include "gui/widgets/text_controls.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>

namespace kx {

// Catches key events for the whole program while the page records or captures a key: they
// reach the page and no widget.
class MacroPage::KeyFilter final : public QObject
{
public:
    explicit KeyFilter(MacroPage& page) : m_page(page) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            m_page.TakeKeyEvent(*static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::MouseButtonPress:
            // Our buttons and lists take no focus, so the key field would keep it: a press
            // anywhere else is what ends taking a key.
            if (auto* widget = qobject_cast<QWidget*>(watched))
                m_page.PressedWhileGrabbing(*widget);
            return false;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    MacroPage& m_page;
};

MacroPage::MacroPage(PageHost& host, MacrosLogic* logic, MacroPageViews* views)
    : ShellPage(host), m_logic(logic), m_views(views), m_filter(std::make_unique<KeyFilter>(*this))
{
    m_chooseFile = [this](bool save) {
        QWidget* parent = &Host().Dialog();
        return save ? QFileDialog::getSaveFileName(parent, QString(), QString(), QStringLiteral("Macro (*.xml)"))
                    : QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("Macros (*.xml)"));
    };
}

void MacroPage::SetProfileFiles(KeyboardDB& db, KeyProfileCore& core, ProfileFileHooks hooks)
{
    m_profileDb = &db;
    m_profileCore = &core;
    m_profileFileHooks = std::move(hooks);
}

MacroPage::~MacroPage()
{
    GrabKeys(false);
    if (m_views != nullptr)
        m_views->Attach(nullptr);
}

void MacroPage::StartRecording()
{
    if (m_logic == nullptr || SelectedMacroId() <= 0 || m_state != KeyState::Idle)
        return;
    const int budget = m_logic->book.RecordingBudget();
    const QString title = GetText(text_id::kRecordingTitle);
    if (budget < macro_limits::kRefuseBelow) {
        Host().ShowMessage(GetText(text_id::kRecordingRefused), title, kMessageBoxStyleOk);
        return;
    }
    if (budget < macro_limits::kWarnBelow)
        Host().ShowMessage(GetText(text_id::kRecordingNearlyFull), title, kMessageBoxStyleOk);
    const DelayMode mode = ChosenDelayMode();
    const int fixed = mode == DelayMode::Fixed && m_fixedDelay != nullptr ? DelayOfText(m_fixedDelay->GetTitle()) : 0;
    m_state = KeyState::Recording;
    m_recorder.Start(mode, fixed, budget);
    m_rows.clear();
    ShowRows();
    EnableEditing(false);
    GrabKeys(true);
}

void MacroPage::StopRecording()
{
    if (m_state != KeyState::Recording)
        return;
    m_recorder.Stop();
    m_rows = m_recorder.Rows();
    GrabKeys(false);
    m_state = KeyState::Idle;
    EnableEditing(true);
    ShowRows();
    Save();
}

void MacroPage::StartCapture()
{
    if (m_state != KeyState::Idle)
        return;
    if (m_keyField != nullptr)
        m_keyField->SetTitle(QString());
    m_capturedValue = 0;
    m_state = KeyState::Capturing;
    GrabKeys(true);
}

void MacroPage::EndCapture()
{
    if (m_state != KeyState::Capturing)
        return;
    GrabKeys(false);
    m_state = KeyState::Idle;
    // A later click into the field must start taking a key again.
    if (m_keyField != nullptr && m_keyField->hasFocus())
        m_keyField->clearFocus();
}

void MacroPage::PressedWhileGrabbing(const QWidget& target)
{
    if (m_state != KeyState::Capturing || m_keyField == nullptr)
        return;
    if (&target == m_keyField || m_keyField->isAncestorOf(&target))
        return;
    EndCapture();
}

void MacroPage::GrabKeys(bool on)
{
    QWidget& window = Host().Dialog();
    if (on) {
        qApp->installEventFilter(m_filter.get());
        // Keys the desktop would take (Alt+Tab, the Windows key) come to the window too.
        window.grabKeyboard();
    } else {
        qApp->removeEventFilter(m_filter.get());
        window.releaseKeyboard();
    }
}

bool MacroPage::TakeKeyEvent(const QKeyEvent& event)
{
    const bool pressed = event.type() == QEvent::KeyPress;
    const RecordedKey key =
        RecordedKeyOfScanCode(event.nativeScanCode(), pressed, event.timestamp(), event.isAutoRepeat());
    if (m_state == KeyState::Capturing) {
        if (key.value != 0 && !key.autoRepeat) {
            m_capturedValue = key.value;
            m_capturedLabel = key.label;
            if (m_keyField != nullptr)
                m_keyField->SetTitle(key.label);
        }
        return true;
    }
    if (m_state != KeyState::Recording)
        return false;
    const std::size_t before = m_rows.size();
    const MacroRecorder::Outcome outcome = m_recorder.Add(key);
    if (outcome == MacroRecorder::Outcome::Ignored)
        return true;
    m_rows = m_recorder.Rows();
    ShowNewRows(before);
    if (outcome == MacroRecorder::Outcome::LimitReached) {
        StopRecording();
        Host().ShowMessage(GetText(text_id::kMacroRecordingFull), GetText(text_id::kRecordingTitle),
                           kMessageBoxStyleOk);
    }
    return true;
}

} // namespace kx
