// The base of the main window's pages: each page owns a range of control ids, creates its
// controls inside its layout, handles their notifications and re-applies its texts.
#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

namespace kx {

class KeyboardDlg;
class MTabLayout;

class ShellPage
{
public:
    explicit ShellPage(KeyboardDlg& window) : m_window(window) {}
    virtual ~ShellPage() = default;
    ShellPage(const ShellPage&) = delete;
    ShellPage& operator=(const ShellPage&) = delete;

    // Creates the page's controls inside its layout.
    virtual void InitUI(MTabLayout& layout) = 0;
    // True when the control id belongs to this page.
    virtual bool OwnsControl(int id) const = 0;
    // A notification of one of the page's controls.
    virtual void OnMessage(int id, int code, int value, const QString& text) = 0;
    // Reads every text of the page again (after a language change).
    virtual void ApplyTexts() {}
    // The page becomes visible / is left.
    virtual void OnEnter() {}
    virtual void OnLeave() {}

protected:
    KeyboardDlg& Window() const { return m_window; }

private:
    KeyboardDlg& m_window;
};

// Whether id lies in one of the closed ranges.
bool IdInRanges(int id, std::initializer_list<std::pair<int, int>> ranges);

} // namespace kx
