// What reading the keyboard shows while it runs: the connection picture of the home view, and
// the pages once everything is read. Called on the UI thread, through the UI dispatcher.
#pragma once

namespace kx {

enum class ReadProgress
{
    Reading,
    Read,
};

class SyncViews
{
public:
    virtual ~SyncViews() = default;
    virtual void ShowReadProgress(ReadProgress progress) = 0;
    // Everything is read: the pages replace the home view, on the page the user was on last.
    virtual void ShowPagesAfterSync() = 0;
};

} // namespace kx
