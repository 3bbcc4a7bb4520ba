#pragma once
// The audit checks as one JSON object for kavro-check --checks --json:
// {"checks": [{"id": ..., "status": ..., figures..., "examples": [...]}]}.

#include <QByteArray>
#include <vector>

#include "core/checks/check_results.h"

namespace kavro {

QByteArray checksAsJson(const std::vector<CheckResult>& results);

}  // namespace kavro
