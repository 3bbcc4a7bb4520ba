#pragma once
// Work of one kind, run off the UI thread: every run() supersedes the jobs of this LatestJob asked
// before it, so only the newest job's outcome comes back. Outcomes come back on the owner's thread,
// through the callback given with the job: its result, the exception it threw (never swallowed),
// or word that a newer job superseded it. A job superseded before it starts never runs; a result
// that is superseded by the time it is ready is dropped on the worker's thread (a big tree is not
// freed on the UI thread). Jobs run one at a time, in the order asked.
//
// Callbacks never run after the owner or the LatestJob is gone; the LatestJob's destructor
// supersedes what is pending and waits for the job that runs.

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace kavro {

enum class JobEnd { Finished, Failed, Superseded };

template <class Result>
struct JobOutcome {
    JobEnd end = JobEnd::Superseded;
    std::optional<Result> result;  // when Finished
    std::exception_ptr failure;    // when Failed
};

// What a failed job threw, as a message: memory running out as "Out of memory", another
// exception as its own text.
QString failureMessage(const std::exception_ptr& failure);

class LatestJob {
public:
    explicit LatestJob(QObject* owner);
    ~LatestJob();
    LatestJob(const LatestJob&) = delete;
    LatestJob& operator=(const LatestJob&) = delete;

    template <class Result>
    void run(std::function<Result()> work, std::function<void(JobOutcome<Result>)> done);

    // Supersedes every job asked so far: those not started never run, and none of their results
    // comes back.
    void supersede() { ++state_->newest; }
    // Whether a job asked is still running or waiting.
    bool busy() const { return state_->pending > 0; }
    // Blocks until the jobs asked have run (for a caller whose wait was cut short: the application
    // quitting ends every event loop); their outcomes still come back through the event loop.
    void waitForDone() { pool_.waitForDone(); }

private:
    struct State {
        std::atomic<std::uint64_t> newest{0};  // the number of the newest job asked
        std::atomic<int> pending{0};           // jobs asked and not yet come back
        std::atomic<bool> closed{false};       // the LatestJob is gone: no callback any more
        QThreadPool* pool = nullptr;           // the LatestJob's, while it is not closed
    };
    QObject* owner_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    QThreadPool pool_;
};

template <class Result>
void LatestJob::run(std::function<Result()> work, std::function<void(JobOutcome<Result>)> done)
{
    const std::uint64_t number = ++state_->newest;
    ++state_->pending;
    pool_.start([state = state_, owner = owner_, number, work = std::move(work), done = std::move(done)] {
        auto outcome = std::make_shared<JobOutcome<Result>>();
        if (number == state->newest) {
            try {
                outcome->result.emplace(work());
                outcome->end = JobEnd::Finished;
            } catch (...) {
                outcome->failure = std::current_exception();
                outcome->end = JobEnd::Failed;
            }
        }
        if (number != state->newest) {
            outcome->result.reset();  // here, not on the owner's thread
            outcome->end = JobEnd::Superseded;
        }
        QMetaObject::invokeMethod(
            owner,
            [state, number, outcome, done] {
                --state->pending;
                if (state->closed) return;
                if (number != state->newest) {
                    // Superseded while on its way: the result goes back to the worker to be dropped.
                    if (outcome->result) {
                        auto doomed = std::make_shared<std::optional<Result>>(std::move(outcome->result));
                        state->pool->start([doomed = std::move(doomed)] { doomed->reset(); });
                    }
                    outcome->result.reset();
                    outcome->end = JobEnd::Superseded;
                }
                done(std::move(*outcome));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace kavro
