// The base of the main window's pages: each page creates its controls inside its layout, handles
// their notifications, re-applies its texts and hears when it is entered and left. The window
// routes a control's notification to the page whose id ranges (in the page table) hold it.
#pragma once

#include "app/pages/page_host.h"

#include <QString>

namespace kx {

class MTabLayout;

class ShellPage
{
public:
    explicit ShellPage(PageHost& host) : m_host(host) {}
    virtual ~ShellPage() = default;
    ShellPage(const ShellPage&) = delete;
    ShellPage& operator=(const ShellPage&) = delete;

    // Creates the page's controls inside its layout.
    virtual void InitUI(MTabLayout& layout) = 0;
    // A page was built (this one or another; pages are built when first shown): join the other
    // pages that exist now. Called again with each page built, so it must be safe to repeat.
    virtual void OnPagesBuilt() {}
    // A notification of one of the page's controls.
    virtual void OnMessage(int id, int code, int value, const QString& text) = 0;
    // Reads every text of the page again (after a language change).
    virtual void ApplyTexts() {}
    // The page becomes the one on show / stops being it.
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    // Tool windows are closed (a keyboard came or went, the program ends): close the page's own
    // editors and end what it started on the keyboard.
    virtual void CloseTools() {}

protected:
    PageHost& Host() const { return m_host; }

private:
    PageHost& m_host;
};

} // namespace kx
