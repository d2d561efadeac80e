// The macro page: the macro list and its commands, the event list with inserting, moving and
// deleting events, the play settings, recording from the keyboard and macro files.
#pragma once

#include "app/pages/custom_key/profile_file_buttons.h"
#include "app/pages/macro/macro_page_keys.h"
#include "app/pages/shell_page.h"
#include "features/macros/macro_recorder.h"
#include "store/records.h"

#include <QObject>
#include <QRect>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace kx {

class CRecordList;
class MacroPageViews;
struct MacroChange;
class MacrosLogic;
class MComboBox;
class MEdit;
class MListBox;
class MControl;

class MacroPage : public ShellPage
{
public:
    using KeyState = MacroKeyState;
    // Asks for a file: save (export) or open (import); empty when cancelled.
    using FileChooser = std::function<QString(bool save)>;

    MacroPage(PageHost& host, MacrosLogic* logic = nullptr, MacroPageViews* views = nullptr);
    ~MacroPage() override;

    void InitUI(MTabLayout& layout) override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void ApplyTexts() override;
    void OnLeave() override;
    void CloseTools() override;

    // Fills the macro list from the store again (after reading the keyboard).
    void Reload();
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Gives the page the profile-file buttons (export 221, import 220) over the store and the
    // profiles; set before InitUI. Without it the page has none.
    void SetProfileFiles(ProfileFileStores store, KeyProfileCore& core, ProfileFileHooks hooks = {});
    // A context-menu command of the macro list (600 .. 610).
    void OnMenuCommand(int command);

    KeyState State() const { return m_keys.State(); }
    const std::vector<MacroEventRecord>& Rows() const { return m_rows; }
    int SelectedMacroId() const;
    // A key event the page's filter caught (or a test hands it); true when it was taken.
    bool TakeKeyEvent(const QKeyEvent& event) { return m_keys.TakeKeyEvent(event); }
    // A mouse press the page's filter saw while it holds the keyboard.
    void PressedWhileGrabbing(const QWidget& target) { m_keys.PressedWhileGrabbing(target); }
    // The delay of a row, as editing its cell does.
    void EditDelay(int row, const QString& text);

private:
    MControl* Create(const char* kind, int id, const QRect& rect, MControl* parent);
    void ShowMacro(int index);
    void ShowRows();
    void ShowNewRows(std::size_t shown);
    void EnableEditing(bool enabled);
    void ShowPageMessage(const QString& text);
    void Changed();
    void NewMacro();
    void DeleteMacro();
    void Paste();
    void Import();
    void Export();
    void Rename();
    void Insert();
    void StartRecording();
    void StopRecording();
    // A key event while recording: into the recorder and the event list.
    void Record(const RecordedKey& key);
    void Save();
    DelayMode ChosenDelayMode() const;
    int SelectedRow() const;
    std::vector<QString> ListedNames() const;
    // A macro the book just made (or the reason it made none, told): its new list row, or -1.
    int ListNewMacro(const MacroChange& change);

    MacrosLogic* m_logic;
    MacroPageViews* m_views;
    FileChooser m_chooseFile;
    MListBox* m_list = nullptr;
    CRecordList* m_events = nullptr;
    MEdit* m_keyField = nullptr;
    MEdit* m_textField = nullptr;
    MEdit* m_playTimes = nullptr;
    MEdit* m_fixedDelay = nullptr;
    MComboBox* m_mouseBox = nullptr;
    MComboBox* m_position = nullptr;
    std::optional<ProfileFileStores> m_profileStore;
    KeyProfileCore* m_profileCore = nullptr;
    ProfileFileHooks m_profileFileHooks;
    std::unique_ptr<ProfileFileButtons> m_profileFiles;
    MacroRecorder m_recorder;
    std::vector<MacroEventRecord> m_rows;
    int m_copiedId = 0;
    bool m_showingRows = false;
    // Last, so the keyboard is let go before the rest of the page goes.
    MacroKeyTaker m_keys;
};

} // namespace kx
