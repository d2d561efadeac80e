// What the lighting logic asks of the lighting page. Called on the device worker: the
// implementation hands everything that touches a widget to the UI thread.
#pragma once

namespace kx {

class LightingViews
{
public:
    virtual ~LightingViews() = default;
    // The store holds new light rows or colours for the page: load the page from it again.
    virtual void ReloadPage() = 0;
};

} // namespace kx
