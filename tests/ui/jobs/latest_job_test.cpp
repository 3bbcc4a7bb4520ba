// The one way to run work off the UI thread: the newest job's outcome comes back on the owner's
// thread, a superseded job says so (and does not run when it had not begun), a failure comes back
// as the job's exception, and nothing comes back once the LatestJob is gone.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "ui/jobs/latest_job.h"

namespace kavro {
namespace {

// Handles queued calls until `done` holds or ten seconds have passed.
bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A result that notes the thread it was destroyed on.
struct Traced {
    explicit Traced(int v, std::vector<QThread*>* freedOn) : value(v), freedOn(freedOn) {}
    Traced(Traced&& other) noexcept : value(other.value), freedOn(std::exchange(other.freedOn, nullptr)) {}
    ~Traced()
    {
        if (freedOn) freedOn->push_back(QThread::currentThread());
    }
    int value;
    std::vector<QThread*>* freedOn;
};

TEST(LatestJob, OnlyTheNewestJobsResultComesBackOnTheOwnersThreadAndTheOthersSaySo)
{
    QObject owner;
    LatestJob job(&owner);
    std::mutex gate;
    gate.lock();  // holds the first job until the others are asked
    std::vector<QThread*> freedOn;
    std::vector<std::pair<int, JobEnd>> heard;
    std::vector<QThread*> heardOn;
    std::atomic<int> ran{0};
    auto ask = [&](int n, bool wait) {
        job.run<Traced>(
            [&, n, wait] {
                ++ran;
                if (wait) const std::lock_guard hold(gate);
                return Traced(n, &freedOn);
            },
            [&, n](JobOutcome<Traced> outcome) {
                heard.push_back({outcome.result ? outcome.result->value : -n, outcome.end});
                heardOn.push_back(QThread::currentThread());
            });
    };
    ask(1, true);
    ASSERT_TRUE(waitUntil([&] { return ran == 1; }));  // the first runs and waits
    ask(2, false);  // superseded before it begins: never runs
    ask(3, false);
    EXPECT_TRUE(job.busy());
    gate.unlock();
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 3; }));
    EXPECT_EQ(heard, (std::vector<std::pair<int, JobEnd>>{{-1, JobEnd::Superseded}, {-2, JobEnd::Superseded}, {3, JobEnd::Finished}}));
    EXPECT_EQ(ran, 2);
    for (QThread* t : heardOn) EXPECT_EQ(t, owner.thread());
    // The superseded result was dropped where it was made, not on the owner's thread.
    ASSERT_FALSE(freedOn.empty());
    EXPECT_NE(freedOn.front(), owner.thread());
    EXPECT_FALSE(job.busy());
}

TEST(LatestJob, AFailureComesBackAsTheJobsException)
{
    QObject owner;
    LatestJob job(&owner);
    std::optional<JobOutcome<int>> heard;
    job.run<int>([]() -> int { throw std::overflow_error("sum beyond 64 bits"); }, [&](JobOutcome<int> outcome) { heard = std::move(outcome); });
    ASSERT_TRUE(waitUntil([&] { return heard.has_value(); }));
    EXPECT_EQ(heard->end, JobEnd::Failed);
    EXPECT_FALSE(heard->result);
    try {
        std::rethrow_exception(heard->failure);
    } catch (const std::overflow_error& e) {
        EXPECT_STREQ(e.what(), "sum beyond 64 bits");
    }
}

TEST(LatestJob, NothingComesBackOnceTheJobOrItsOwnerIsGone)
{
    bool heard = false, heardAfterOwner = false;
    std::atomic<bool> finished{false};
    {
        QObject owner;
        LatestJob job(&owner);
        job.run<int>([&] { finished = true; return 1; }, [&](JobOutcome<int>) { heardAfterOwner = true; });
        while (!finished) QThread::msleep(1);  // no events handled meanwhile
    }  // the result is queued to the owner, which is gone
    auto owner = std::make_unique<QObject>();
    {
        LatestJob job(owner.get());
        job.run<int>([] { return 2; }, [&](JobOutcome<int>) { heard = true; });
    }  // the job waited for, then gone
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(heard);
    EXPECT_FALSE(heardAfterOwner);
}

}  // namespace
}  // namespace kavro
