// One way for a call to say it failed: a value (or plain success) or the message saying why.
// Calls that fail with one reason return Result; a check that lists every problem it finds
// returns a vector instead, and "maybe there is one" stays an optional.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace trainsim {

// The failed half of a Result, so that `return Failure{"the file is empty"};` reads as what
// it is and never converts by accident from a stray string.
struct Failure {
    std::string message;
};

// Reading the value of a failure (or the error of a success) is a bug in the caller, not a
// failure of the call: it throws this, naming the message that was ignored.
class BadResultAccess : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace result_detail {
[[noreturn]] inline void ValueOfFailure(const std::string& message) {
    throw BadResultAccess("value read from a failed result: " + message);
}
[[noreturn]] inline void ErrorOfSuccess() {
    throw BadResultAccess("error read from a successful result");
}
}  // namespace result_detail

template <class T>
class [[nodiscard]] Result {
    static_assert(!std::is_reference_v<T>, "a Result holds its value");
    static_assert(!std::is_same_v<std::remove_cv_t<T>, Failure>, "a Failure is not a value");

public:
    using value_type = T;

    // Succeeds with anything T can be made from, so `return values;` just works.
    template <class U = T>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
             !std::is_same_v<std::remove_cvref_t<U>, Failure>)
        Result(U&& value)  // NOLINT(google-explicit-constructor): success is the ordinary return
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    Result(Failure failure)  // NOLINT(google-explicit-constructor)
        : state_(std::in_place_index<1>, std::move(failure.message)) {}

    static Result Fail(std::string message) { return Result(Failure{std::move(message)}); }

    bool ok() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T& value() & {
        Check();
        return *std::get_if<0>(&state_);
    }
    const T& value() const& {
        Check();
        return *std::get_if<0>(&state_);
    }
    T&& value() && {
        Check();
        return std::move(*std::get_if<0>(&state_));
    }
    // The value, or `fallback` when the call failed (the reason is then dropped on purpose).
    template <class U>
    T value_or(U&& fallback) const& {
        return ok() ? *std::get_if<0>(&state_) : static_cast<T>(std::forward<U>(fallback));
    }
    template <class U>
    T value_or(U&& fallback) && {
        return ok() ? std::move(*std::get_if<0>(&state_))
                    : static_cast<T>(std::forward<U>(fallback));
    }

    const std::string& error() const {
        if (ok()) {
            result_detail::ErrorOfSuccess();
        }
        return *std::get_if<1>(&state_);
    }

private:
    void Check() const {
        if (!ok()) {
            result_detail::ValueOfFailure(*std::get_if<1>(&state_));
        }
    }

    std::variant<T, std::string> state_;
};

// Success or the reason it failed.
template <>
class [[nodiscard]] Result<void> {
public:
    using value_type = void;

    Result() = default;
    Result(Failure failure)  // NOLINT(google-explicit-constructor)
        : error_(std::move(failure.message)) {}

    static Result Ok() { return {}; }
    static Result Fail(std::string message) { return Result(Failure{std::move(message)}); }

    bool ok() const noexcept { return !error_.has_value(); }
    explicit operator bool() const noexcept { return ok(); }

    // Throws BadResultAccess on a failure: for a caller to whom a failure is a bug.
    void value() const {
        if (!ok()) {
            result_detail::ValueOfFailure(*error_);
        }
    }

    const std::string& error() const {
        if (ok()) {
            result_detail::ErrorOfSuccess();
        }
        return *error_;
    }

private:
    std::optional<std::string> error_;
};

}  // namespace trainsim
