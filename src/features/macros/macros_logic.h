// The macro logic in one piece, for the wiring to own: the macro table on the keyboard, the
// macros of the model as the page changes them, and the feature that registers with the worker.
#pragma once

#include "features/core/feature.h"
#include "features/macros/macro_book.h"
#include "features/macros/macro_table_device.h"
#include "features/macros/macro_stores.h"

#include <memory>

namespace kx {

class DeviceLink;

// What the macro logic asks of the macro page. Called on the device worker: the implementation
// hands everything that touches a widget to the UI thread.
class MacroViews
{
public:
    virtual ~MacroViews() = default;
    // Fill the macro list from the store again.
    virtual void ReloadPage() = 0;
};

struct MacrosContext
{
    MacroStores store;
    DeviceLink& link;
    MacroViews& views;
    MacroBookHooks hooks;
};

class MacrosLogic
{
public:
    explicit MacrosLogic(const MacrosContext& context)
        : context(context), table(context.link, context.store), book(context.store, context.hooks)
    {
    }
    MacrosLogic(const MacrosLogic&) = delete;
    MacrosLogic& operator=(const MacrosLogic&) = delete;

    std::unique_ptr<Feature> MakeFeature();

    MacrosContext context;
    MacroTableDevice table;
    MacroBook book;
};

} // namespace kx
