#pragma once
// Checking a failure: the class and message of the Exception that an action throws.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/common/exception.h"

namespace kavro::test {

struct Thrown {
    std::string className;
    std::string message;
};

// What `action` throws as an `E`; the test fails when it throws nothing (an exception of another
// class leaves the test, failing it).
template <class E = Exception>
Thrown thrownBy(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return {e.className(), e.message()};
    }
    ADD_FAILURE() << "nothing thrown";
    return {};
}

// The message of the `E` that `action` throws.
template <class E = Exception>
std::string messageOf(const std::function<void()>& action)
{
    return thrownBy<E>(action).message;
}

// Runs `action`, which must throw an Exception of class `className` with exactly `message`.
inline void expectError(const std::function<void()>& action, const std::string& className, const std::string& message)
{
    const Thrown thrown = thrownBy(action);
    EXPECT_EQ(thrown.className, className);
    EXPECT_EQ(thrown.message, message);
}

}  // namespace kavro::test
