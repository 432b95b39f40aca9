#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace larkspan {

// Why an update step failed. Nothing shows it to the user: the update task ends silently.
struct UpdateError {
  std::string message;
};

// A value or the error that kept it from being made.
template <class T>
class UpdateResult {
 public:
  // Implicit, so that a function can return a value or an error as it is.
  UpdateResult(T value) : data_(std::move(value)) {}
  UpdateResult(UpdateError error) : data_(std::move(error)) {}

  bool ok() const { return data_.index() == 0; }
  T& value() { return std::get<0>(data_); }
  const T& value() const { return std::get<0>(data_); }
  const UpdateError& error() const { return std::get<1>(data_); }

 private:
  std::variant<T, UpdateError> data_;
};

// The outcome of a step that gives nothing back: empty on success.
using UpdateStatus = std::optional<UpdateError>;

}  // namespace larkspan
