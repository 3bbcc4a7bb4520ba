#include "ui/jobs/latest_job.h"

namespace kavro {

LatestJob::LatestJob(QObject* owner) : owner_(owner)
{
    pool_.setMaxThreadCount(1);
    state_->pool = &pool_;
}

LatestJob::~LatestJob()
{
    state_->closed = true;
    supersede();
    pool_.clear();
    pool_.waitForDone();
}

}  // namespace kavro
