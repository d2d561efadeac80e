// The views the lighting logic reports to, built before the page exists: everything that touches
// a widget is handed to the UI thread; while no page is attached a stand-in of the wiring's runs.
#pragma once

#include "features/lighting/lighting_views.h"

#include <atomic>
#include <functional>

namespace kx {

class LightingPage;
class UiDispatcher;

class LightingPageViews final : public LightingViews
{
public:
    explicit LightingPageViews(UiDispatcher& dispatcher) : m_dispatcher(dispatcher) {}

    // The page that shows from now on (null: nobody). UI thread.
    void Attach(LightingPage* page) { m_page = page; }
    // What a reload does while the page is not built (UI thread).
    void SetReloadWithoutPage(std::function<void()> reload) { m_reloadWithoutPage = std::move(reload); }

    void ReloadPage() override;

private:
    UiDispatcher& m_dispatcher;
    std::atomic<LightingPage*> m_page{nullptr};
    std::function<void()> m_reloadWithoutPage;
};

} // namespace kx
