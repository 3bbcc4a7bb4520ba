/*
 * Holds LatestJob's non-template parts: turning a failure into a message, and setting up and
 * closing the single-thread pool.
 */
#include "ui/jobs/latest_job.h"

#include <new>
#include <stdexcept>

namespace kavro {

QString failureMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

LatestJob::LatestJob(QObject* owner) : owner_(owner)
{
    pool_.setMaxThreadCount(1);
    state_->pool = &pool_;
}

LatestJob::~LatestJob()
{
    // Set first, so outcomes already queued return without calling their callbacks.
    state_->closed = true;
    supersede();
    pool_.clear();
    pool_.waitForDone();
}

}  // namespace kavro
