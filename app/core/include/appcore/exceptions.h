// SPDX-License-Identifier: MIT
// The program's error classes. Every failure of an action is thrown as one of
// these; only the application shell catches them and shows the message.
#pragma once

#include <array>
#include <exception>
#include <span>
#include <string>

class Exception : public std::exception {
public:
    // Records the back trace of the place that creates the error, for the
    // diagnostic log.
    explicit Exception(std::string message);

    // The message as UTF-8 text.
    const std::string& Message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }
    virtual const char* ClassName() const noexcept { return "Exception"; }

    // The return addresses active when the error was created, innermost first;
    // empty where the program cannot read its call stack (the web page).
    std::span<void* const> BackTrace() const noexcept { return {m_trace.data(), m_depth}; }

private:
    std::string m_message;
    std::array<void*, 32> m_trace{};
    std::size_t m_depth = 0;
};

// The arguments are a class's name and its base: names that brackets would
// make no type.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define APPCORE_ERROR_CLASS(Name, Base)                                   \
    class Name : public Base {                                            \
    public:                                                               \
        using Base::Base;                                                 \
        const char* ClassName() const noexcept override { return #Name; } \
    }
// NOLINTEND(bugprone-macro-parentheses)

// A text that is no number.
APPCORE_ERROR_CLASS(EConvertError, Exception);
// Errors that come from processor faults.
APPCORE_ERROR_CLASS(EExternal, Exception);
APPCORE_ERROR_CLASS(EMathError, EExternal);
APPCORE_ERROR_CLASS(EInterror, EExternal);

#undef APPCORE_ERROR_CLASS

// The floating-point faults carry fixed English messages.
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
    const char* ClassName() const noexcept override { return "EInvalidOp"; }
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
    const char* ClassName() const noexcept override { return "EOverflow"; }
};

class EDivByZero : public EInterror {
public:
    EDivByZero() : EInterror("Division by zero") {}
    const char* ClassName() const noexcept override { return "EDivByZero"; }
};
