// What the tool's commands work on: a model's settings and feature logic, and the keyboard the
// tasks go to. The tool's own session (CliSession) owns them for one run; the window program
// lends its own to commands that reach it over the session bus, so both give the same answers.
#pragma once

#include "device/device_task.h"
#include "device/model_table.h"

namespace kx {

class KeyboardDB;
class KeyProfileCore;
class MacrosLogic;
class PerformanceLogic;

class CommandSession
{
public:
    virtual ~CommandSession() = default;

    virtual bool HasKeyboard() const = 0;
    virtual const ModelRecord& Model() const = 0;
    virtual KeyboardDB& Db() = 0;
    virtual KeyProfileCore& Keys() = 0;
    virtual PerformanceLogic& Performance() = 0;
    virtual MacrosLogic& Macros() = 0;

    // The profile list from the database, the active profile selected (the page's profile).
    // False when the database has no profiles yet.
    virtual bool LoadProfiles() = 0;
    // Before a change goes to the keyboard: what the keyboard must have told first (its key
    // positions, or everything for a settings file never filled).
    virtual TaskResult PrepareKeyboard() = 0;
    // The read-everything sequence into the database.
    virtual TaskResult ReadEverything() = 0;
    // Every queued task, in order, each after the one before has ended; the first failure is
    // returned. Without a keyboard they are dropped.
    virtual TaskResult RunQueuedTasks() = 0;
    virtual void QueueTask(Task task) = 0;
};

} // namespace kx
