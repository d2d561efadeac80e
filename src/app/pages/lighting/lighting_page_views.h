// The views the lighting logic reports to, built before the page exists: everything that touches
// a widget is handed to the UI thread, and dropped while no page is attached.
#pragma once

#include "features/lighting/lighting_views.h"

#include <atomic>

namespace kx {

class LightingPage;
class UiDispatcher;

class LightingPageViews final : public LightingViews
{
public:
    explicit LightingPageViews(UiDispatcher& dispatcher) : m_dispatcher(dispatcher) {}

    // The page that shows from now on (null: nobody). UI thread.
    void Attach(LightingPage* page) { m_page = page; }

    void ReloadPage() override;

private:
    UiDispatcher& m_dispatcher;
    std::atomic<LightingPage*> m_page{nullptr};
};

} // namespace kx
