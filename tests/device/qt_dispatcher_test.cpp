// The window's dispatcher: calls posted from the worker run later on the UI thread, in order,
// and never once the window is gone.
#include "device/qt_ui_dispatcher.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace kx::test {
namespace {

TEST(QtUiDispatcher, RunsPostedCallsOnTheContextThreadInOrder)
{
    QObject window;
    QtUiDispatcher dispatcher(&window);
    std::vector<int> order;
    std::vector<bool> onUiThread;
    QThread* uiThread = QThread::currentThread();

    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) {
            dispatcher.Post([&, i] {
                order.push_back(i);
                onUiThread.push_back(QThread::currentThread() == uiThread);
            });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty()); // nothing runs before the UI thread gets to it
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(onUiThread, std::vector<bool>(5, true));
}

TEST(QtUiDispatcher, DropsCallsOnceTheWindowIsGone)
{
    auto window = std::make_unique<QObject>();
    QtUiDispatcher dispatcher(window.get());
    int ran = 0;
    dispatcher.Post([&] { ++ran; });
    window.reset(); // queued calls go with the window
    dispatcher.Post([&] { ++ran; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
}

} // namespace
} // namespace kx::test
