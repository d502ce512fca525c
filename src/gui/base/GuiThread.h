#pragma once
// Workers call into windows only through these: a call from the worker's thread runs on the
// user-interface thread while the worker waits (a blocking queued call); a call made on the
// user-interface thread itself runs at once.
//
// WorkerThread runs a worker's loop on a thread of its own and tells the window, through its
// event queue, when it has ended. waitEnded() waits on the user-interface thread while still
// serving the worker's calls, so asking a worker to stop and waiting for it never deadlocks.

#include "core/WorkerFrame.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

namespace vrx::gui {

template <typename Fn>
void onGuiThread(QObject* context, Fn&& fn)
{
    if (QThread::currentThread() == context->thread())
        fn();
    else
        QMetaObject::invokeMethod(context, std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
}

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() { join(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // body runs on the new thread and returns the run's final state; ended(finalState) then runs
    // on context's thread, from its event queue. A body ended by an exception ends with
    // kBodyFailed.
    static constexpr int kBodyFailed = 3;
    void start(QObject* context, std::function<int()> body, std::function<void(int)> ended)
    {
        running_ = true;
        QPointer<QObject> target(context);
        thread_ = std::thread([this, target, body = std::move(body), ended = std::move(ended)] {
            int state = kBodyFailed;
            CatchFileStep([&] { state = body(); });
            finalState_ = state;
            running_ = false;
            if (target)
                QMetaObject::invokeMethod(target.data(), [ended, state] { if (ended) ended(state); },
                                          Qt::QueuedConnection);
        });
    }

    bool running() const { return running_.load(); }
    int finalState() const { return finalState_.load(); }

    // Serves events (and so the worker's blocking calls) until the body has returned.
    void waitEnded()
    {
        while (running_.load()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (running_.load()) QThread::msleep(2);
        }
        join();
    }

    void join()
    {
        if (!thread_.joinable()) return;
        // A worker blocked on a call to this thread needs the events served to finish.
        while (running_.load()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (running_.load()) QThread::msleep(2);
        }
        // An event served above may have joined it already.
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<int> finalState_{0};
};

}  // namespace vrx::gui
