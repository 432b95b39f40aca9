#pragma once

#include <string>
#include <utility>
#include <variant>

namespace larkspan {

// Why an operation did not produce its value, in words fit for a message.
struct Error {
  std::string message;
};

// What an operation that can fail gives back: its whole value or one error, never a partial
// value. Implicit from either, so a function returns a value or an Error as it is.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }

  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// The outcome of an operation that gives nothing back: `return {};` on success.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }

  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

// Drops a failure on purpose. Called at the one place that decides a failure changes nothing,
// beside a comment saying why, so that every dropped failure can be found by this name.
template <class T>
void ignore_failure(const Result<T>& /*result*/) {}

}  // namespace larkspan
