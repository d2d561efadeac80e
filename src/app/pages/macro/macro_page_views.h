// The views the macro logic reports to, built before the page exists: the page's reload is
// handed to the UI thread, and dropped while no page is attached.
#pragma once

#include "features/macros/macros_logic.h"

#include <atomic>

namespace kx {

class MacroPage;
class UiDispatcher;

class MacroPageViews final : public MacroViews
{
public:
    explicit MacroPageViews(UiDispatcher& dispatcher) : m_dispatcher(dispatcher) {}

    // The page that shows from now on (null: nobody). UI thread.
    void Attach(MacroPage* page) { m_page = page; }

    void ReloadPage() override;

private:
    UiDispatcher& m_dispatcher;
    std::atomic<MacroPage*> m_page{nullptr};
};

} // namespace kx
