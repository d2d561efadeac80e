// A table transfer's outcome as a task result: failed, with what was lost, when any frame of it
// did not go through.
#pragma once

#include "device/block_transfer.h"
#include "device/device_task.h"

namespace kx {

inline TaskResult ResultOf(const TransferResult& transfer, const QString& what)
{
    if (transfer.Ok())
        return TaskResult::Done();
    QString why = what;
    if (!transfer.failedChunks.empty())
        why += QStringLiteral(": %1 chunk(s) not acknowledged").arg(transfer.failedChunks.size());
    if (!transfer.begun || !transfer.ended)
        why += QStringLiteral(": transfer not bracketed");
    return TaskResult::Failed(why);
}

} // namespace kx
