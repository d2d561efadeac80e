// Commands from the session bus over the window program's features.
#include "cli/bus/window_command_session.h"

#include "cli/bus/task_router.h"
#include "device/device_state.h"
#include "features/bundle/feature_bundle.h"
#include "features/lighting/lighting_views.h"
#include "features/performance/performance_views.h"
#include "store/keyboard_db.h"

#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace kx {

WindowCommandSession::WindowCommandSession(FeatureBundle& bundle, DeviceState& state, TaskRouter& router,
                                           int resultWaitMs)
    : m_bundle(bundle), m_state(state), m_router(router), m_resultWaitMs(resultWaitMs)
{
}

WindowCommandSession::~WindowCommandSession()
{
    m_router.Capture({});
}

void WindowCommandSession::BeginCommand()
{
    m_queued.clear();
    m_router.Capture([this](Task task) { QueueTask(std::move(task)); });
}

void WindowCommandSession::EndCommand()
{
    m_router.Capture({});
    // The pages show what the command changed in the store.
    m_bundle.keyProfiles.editor.RefreshPage();
    m_bundle.context.views.performance.ReloadPage();
    m_bundle.context.views.lighting.ReloadPage();
    m_bundle.context.views.macros.ReloadPage();
    // What the command queued without sending (a failure stopped it) still goes: the store has it.
    while (!m_queued.empty()) {
        m_router.ToWorker(std::move(m_queued.front()));
        m_queued.pop_front();
    }
}

bool WindowCommandSession::HasKeyboard() const
{
    return m_state.devicePresent && m_state.keyboardConnected;
}

const ModelRecord& WindowCommandSession::Model() const
{
    const ModelRecord* model = FindModel(m_bundle.context.db.ModelId());
    m_model = model != nullptr ? *model : ModelRecord{};
    return m_model;
}

KeyboardDB& WindowCommandSession::Db()
{
    return m_bundle.context.db;
}

KeyProfileCore& WindowCommandSession::Keys()
{
    return m_bundle.keyProfiles;
}

PerformanceLogic& WindowCommandSession::Performance()
{
    return m_bundle.performance;
}

MacrosLogic& WindowCommandSession::Macros()
{
    return m_bundle.macros;
}

bool WindowCommandSession::LoadProfiles()
{
    // The window read them when the keyboard came; its profile boxes show them.
    return !m_bundle.keyProfiles.list.Items().empty();
}

TaskResult WindowCommandSession::PrepareKeyboard()
{
    // The window read the keyboard when it came.
    return HasKeyboard() ? TaskResult::Done() : TaskResult::Dropped();
}

TaskResult WindowCommandSession::ReadEverything()
{
    QueueTask(Task(DeviceTask::FullSync));
    return RunQueuedTasks();
}

TaskResult WindowCommandSession::RunQueuedTasks()
{
    // Shared with the replies, which may come after a wait that gave up.
    struct Waiting
    {
        int pending = 0;
        TaskResult total;
        QEventLoop loop;
    };
    TaskResult total;
    while (!m_queued.empty()) {
        auto waiting = std::make_shared<Waiting>();
        std::deque<Task> batch;
        batch.swap(m_queued);
        waiting->pending = static_cast<int>(batch.size());
        for (Task& task : batch) {
            // The state outlives the session's commands (it belongs to the window's runtime).
            task.reply = [waiting, state = &m_state,
                          earlier = std::move(task.reply)](const TaskResult& result) {
                if (earlier)
                    earlier(result);
                // The keyboard there when the command began and gone before a task ran: the
                // change is in the settings only, and the keyboard's own tables win when it
                // comes back, so the command did not go through.
                const bool keyboardLeft = !(state->devicePresent && state->keyboardConnected);
                if (waiting->total.IsDone() && result.outcome == TaskOutcome::Dropped && keyboardLeft)
                    waiting->total =
                        TaskResult::Failed(QStringLiteral("the keyboard left before it took the change"));
                if (waiting->total.IsDone() && result.outcome == TaskOutcome::Failed)
                    waiting->total = result;
                if (--waiting->pending == 0)
                    waiting->loop.quit();
            };
            m_router.ToWorker(std::move(task));
        }
        QTimer::singleShot(m_resultWaitMs, &waiting->loop, [waiting] {
            waiting->total = TaskResult::Failed(QStringLiteral("the keyboard did not finish in time"));
            waiting->loop.quit();
        });
        if (waiting->pending > 0)
            waiting->loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (total.IsDone() && !waiting->total.IsDone())
            total = waiting->total;
        if (waiting->pending > 0)
            break; // gave up waiting
    }
    return total;
}

} // namespace kx
