// The lock the window program holds while it runs, one per product and user, and the name of the
// local socket beside it. Other programs of the product (the command-line tool) look at it to
// learn whether the window program has the keyboard.
#pragma once

#include <QString>

namespace kx {

// The product name reduced to safe characters, and the user id, so products and users never meet.
QString InstanceChannelName(const QString& productName);
// folder empty: the system's temporary folder.
QString InstanceLockPath(const QString& productName, const QString& folder = {});
// Whether a live process holds the product's lock for this user (a lock left by a crash is not).
bool InstanceRunning(const QString& productName, const QString& folder = {});

} // namespace kx
