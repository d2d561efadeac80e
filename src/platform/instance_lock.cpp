// The window program's instance lock.
#include "platform/instance_lock.h"

#include <QDir>
#include <QLockFile>

#include <unistd.h>

namespace kx {

// Keeps only ASCII letters, digits and "-_.", and replaces everything else with '_'. An empty name
// or one starting with '.' gets a leading 'k'. The result is cut to 64 characters and the user id
// is appended; for example "My Kb!" for uid 1000 becomes "My_Kb_-1000".
QString InstanceChannelName(const QString& productName)
{
    QString safe;
    for (const QChar c : productName) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'-' || c == u'_' || c == u'.';
        safe += plain ? c : QChar(u'_');
    }
    if (safe.isEmpty() || safe.startsWith(u'.'))
        safe.prepend(u'k');
    return safe.left(64) + QStringLiteral("-") + QString::number(static_cast<qulonglong>(getuid()));
}

QString InstanceLockPath(const QString& productName, const QString& folder)
{
    return (folder.isEmpty() ? QDir::tempPath() : folder) + u'/' + InstanceChannelName(productName) +
           QStringLiteral(".lock");
}

bool InstanceRunning(const QString& productName, const QString& folder)
{
    QLockFile lock(InstanceLockPath(productName, folder));
    lock.setStaleLockTime(0);
    // Taking the lock means nobody held it, so it is released at once.
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    // Only a lock held elsewhere counts as running; any other error gives false.
    return lock.error() == QLockFile::LockFailedError;
}

} // namespace kx
