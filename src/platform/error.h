#pragma once

#include <string>
#include <variant>

namespace larkspan {

// A failure whose text ends up in a message (for example the setup hook's error).
struct Error {
  std::string text;
};

// A value or the error that prevented it.
template <class T>
using ErrorOr = std::variant<T, Error>;

}  // namespace larkspan
