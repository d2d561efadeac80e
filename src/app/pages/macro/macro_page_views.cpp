// The macro logic's views over the page.
#include "app/pages/macro/macro_page_views.h"

#include "app/pages/macro/macro_page.h"
#include "device/device_views.h"

namespace kx {

void MacroPageViews::ReloadPage()
{
    m_dispatcher.Post([this] {
        if (MacroPage* page = m_page.load())
            page->Reload();
    });
}

} // namespace kx
