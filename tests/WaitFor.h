// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waiting in a test: the one helper every test waits with, for something
// that happens on another thread, in another process or through the event
// loop. It runs Qt's event loop while it waits (when there is one) and
// returns whether the condition came true, for ASSERT_TRUE/EXPECT_TRUE:
//
//     ASSERT_TRUE(vttest::WaitFor([&] { return panel.Showing() == Shows::Picture; }, 5000))
//         << "the picture never arrived";
//
// (Qt's own waiting macros must not be used: outside Qt's test runner a
// failed wait only logs and returns, and the test passes.)

#include <chrono>
#include <functional>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace vttest {

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return condition();
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace vttest
