// The lighting logic's views over the page.
#include "app/pages/lighting/lighting_page_views.h"

#include "app/pages/lighting/lighting_page.h"
#include "device/device_views.h"

namespace kx {

void LightingPageViews::ReloadPage()
{
    m_dispatcher.Post([this] {
        if (LightingPage* page = m_page.load())
            page->Reload();
        else if (m_reloadWithoutPage)
            m_reloadWithoutPage();
    });
}

} // namespace kx
