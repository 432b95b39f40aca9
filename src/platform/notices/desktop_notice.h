#pragma once

#include <string>

namespace larkspan {

// A silent desktop notification attributed to the application identifier: a heading and a
// body, no actions. Showing one hands the display to another thread and never waits.
struct DesktopNotice {
  std::string title;
  std::string body;
};

}  // namespace larkspan
