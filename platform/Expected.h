#pragma once
// How errors travel in this program, everywhere:
//
// - A fallible call returns Expected<T> (Expected<void> where it gives no
//   value): the value, or an Error that says in one line what was wrong. The
//   caller decides what the error means; nothing is printed where it arises.
//   Expected is [[nodiscard]] itself, and so is every call whose result owns
//   a resource (a server window, a counter): dropping either is a fault the
//   compiler names.
// - A window the desktop cannot make or show, a screen that cannot be loaded
//   (runtime/LoadFailure.h words it): Errors, up to the screen manager, which
//   reports them in a message box. The end of the program is a state the
//   manager returns from, not a throw.
// - One exception is left, PlatformError (Desktop.h), for what ends the
//   program: no display to open, waiting on it failing, no fonts. It is
//   caught in main, which reports it in one line and returns.
// - Nothing below main ends the process. The one exception is the handler of
//   a lost X connection, which Xlib does not let return (ErrorTrap.cpp).
//
// (std::expected is C++23; this is the small part of it the program needs.)

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vanishio {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Expected {
public:
    Expected(T value) : state_(std::move(value)) {}
    Expected(Error error) : state_(std::move(error)) {}

    bool has_value() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return has_value(); }
    T& value() & { return std::get<T>(state_); }
    const T& value() const& { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    const Error& error() const { return std::get<Error>(state_); }

private:
    std::variant<T, Error> state_;
};

// Success, or an Error: for a fallible call that gives no value.
template <>
class [[nodiscard]] Expected<void> {
public:
    Expected() = default;
    Expected(Error error) : error_(std::move(error)) {}

    bool has_value() const { return !error_; }
    explicit operator bool() const { return has_value(); }
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

}  // namespace vanishio
