#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace larkspan::testing {

// Sets (or, given nothing, removes) one environment variable for the life of the object and
// puts the earlier value back at the end, so a case never leaves its setting to the next.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::optional<std::string>& value)
      : name_(std::move(name)) {
    if (const char* earlier = ::getenv(name_.c_str())) earlier_ = earlier;
    set(value);
  }
  ~ScopedEnvironment() { set(earlier_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void set(const std::optional<std::string>& value) const {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  std::optional<std::string> earlier_;
};

}  // namespace larkspan::testing
