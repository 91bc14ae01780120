// What a call that can fail gives back: its value, or a message saying
// what went wrong. Dropping one is a compile warning, so a failure is
// either handled or visibly ignored.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace base {

struct Failure {
    std::string message;
};

inline Failure fail(std::string message) { return {std::move(message)}; }

template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure f) : v_(std::in_place_index<1>, std::move(f)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // Empty on success.
    const std::string& error() const { return ok() ? empty_ : std::get<1>(v_).message; }

private:
    std::variant<T, Failure> v_;
    inline static const std::string empty_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure f) : error_(std::move(f.message)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool failed_ = false;
};

// Success of a call with no value.
inline Result<void> done() { return {}; }

}  // namespace base
