// The worker frame: what reaches the caller when a run returns or throws, on either thread.

#include "core/WorkerFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace vrx {
namespace {

// Runs the same three outcomes on the caller's thread and on the frame's own, since both must
// report a failure alike.
TEST(WorkerFrame, NoExceptionLeavesARun)
{
    const struct {
        const char* name;
        std::function<void()> run;
        std::string failure;   // empty: the run returns
    } cases[] = {
        {"returns", [] {}, ""},
        {"a standard exception", [] { throw std::runtime_error("the disk went away"); }, "the disk went away"},
        {"anything else", [] { throw 42; }, "an unknown error"},
    };
    for (const auto& c : cases) {
        for (const bool ownThread : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ownThread ? " on its own thread" : " on the caller's"));
            TWorkerFrame frame;
            std::string told;
            int calls = 0;
            // The handler throws on purpose. On the frame's own thread an escaping exception would
            // end the program, so the frame must catch this one too and still keep the run's
            // message.
            const auto failed = [&](const std::string& message) {
                told = message;
                ++calls;
                throw std::logic_error("the handler's own exception is dropped too");
            };
            if (ownThread) {
                frame.Start(c.run, failed);
                // Waiting comes before the checks, because the other thread writes told and calls.
                frame.Wait();
            } else {
                EXPECT_EQ(frame.Execute(c.run, failed), c.failure.empty());
            }
            EXPECT_TRUE(frame.Finished());
            EXPECT_EQ(frame.Failure(), c.failure);
            EXPECT_EQ(told, c.failure);
            EXPECT_EQ(calls, c.failure.empty() ? 0 : 1);
        }
    }
}

TEST(WorkerFrame, StopIsSeenByTheRunAndTheFrameJoinsOnDestruction)
{
    // Declared outside the block so that it outlives the frame, whose thread writes to it until
    // the destructor has joined.
    std::atomic<bool> sawStop{false};
    {
        TWorkerFrame frame;
        // The run spins until a stop is requested, so it is certain to be still active at the
        // second Start.
        frame.Start([&] {
            while (!frame.StopRequested()) std::this_thread::yield();
            sawStop = true;
        });
        EXPECT_THROW(frame.Start([] {}), std::logic_error);   // one run at a time
        EXPECT_FALSE(frame.Finished());
    }   // the destructor asks for the stop and waits
    EXPECT_TRUE(sawStop);
}

TEST(WorkerFrame, AFileStepGivesTheMessageOfWhatEscapedIt)
{
    // An empty optional means success, which keeps it distinct from an exception with an empty
    // message.
    EXPECT_EQ(CatchFileStep([] {}), std::nullopt);
    EXPECT_EQ(CatchFileStep([] { throw std::invalid_argument("bad table row"); }), "bad table row");
}

}  // namespace
}  // namespace vrx
