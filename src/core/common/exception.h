#pragma once
// Every failure that can end a load is an Exception: a class name (the kind of failure, used by
// callers that catch selectively) and the message shown to the user.

#include <stdexcept>
#include <string>

namespace kavro {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    virtual const char* className() const noexcept { return "Exception"; }
    std::string message() const { return what(); }
};

#define KAVRO_EXCEPTION_CLASS(Name, Base)                                       \
    class Name : public Base {                                                  \
    public:                                                                     \
        using Base::Base;                                                       \
        const char* className() const noexcept override { return #Name; }       \
    };

}  // namespace kavro
