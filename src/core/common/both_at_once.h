#pragma once
// Two pieces of work at the same time, one here and one on a second thread, for the stages of a
// load that split in halves. Without a thread to be had, both run here, one after the other. An
// exception from either leaves when both are done (this thread's first).

#include <exception>
#include <system_error>
#include <thread>

namespace kavro {

template <class Here, class There>
void bothAtOnce(Here&& here, There&& there)
{
    std::exception_ptr thereFailed;
    auto runThere = [&] {
        try {
            there();
        } catch (...) {
            thereFailed = std::current_exception();
        }
    };
    std::thread second;
    try {
        second = std::thread(runThere);
    } catch (const std::system_error&) {
        runThere();
    }
    std::exception_ptr hereFailed;
    try {
        here();
    } catch (...) {
        hereFailed = std::current_exception();
    }
    if (second.joinable()) second.join();
    if (hereFailed) std::rethrow_exception(hereFailed);
    if (thereFailed) std::rethrow_exception(thereFailed);
}

}  // namespace kavro
