#pragma once

#include <variant>

#include "base/result.h"

namespace larkspan {

// A value or the error that prevented it.
template <class T>
using ErrorOr = std::variant<T, Error>;

}  // namespace larkspan
