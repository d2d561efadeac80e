// Where the news of the application in front comes from on this desktop.
#pragma once

#include "features/app_profiles/app_rules.h"

#include <functional>

namespace kx {

class ActiveAppSource
{
public:
    using Listener = std::function<void(const ActiveApp&)>;

    virtual ~ActiveAppSource() = default;
    // Starts listening (UI thread); false when this desktop does not tell it this way. The
    // listener hears the application in front now and at every change, on the UI thread.
    virtual bool Start(Listener listener) = 0;
    // The desktop's way of telling, as the window names it ("X11", "wlroots").
    virtual QString Name() const = 0;
};

} // namespace kx
