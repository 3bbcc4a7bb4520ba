#pragma once
// A user for loads that no person watches (benchmarks, fuzzing): it answers Yes to the
// confirmation and shows nothing.

#include "core/loader/load_user.h"

namespace kavro {

class AnswerYes : public LoadUser {
public:
    bool confirmLoad(const std::string&) override { return true; }
    void showData() override {}
};

}  // namespace kavro
