#pragma once

#include <string>

namespace larkspan {

// Who asked for a notice. A page can ask for notices without end; the shell's own (reminders,
// a ready update) are few and must not wait behind them.
enum class NoticeSource { shell, page };

// A silent desktop notification attributed to the application identifier: a heading and a
// body, no actions. Showing one hands the display to another thread and never waits.
struct DesktopNotice {
  std::string title;
  std::string body;
  // No default: every creator names its source, since a page notice taken for the shell's would
  // pass the reminders and escape the page notices' bounds. Leaving it out of an initializer
  // fails the build (missing field initializers are errors).
  NoticeSource source;
};

}  // namespace larkspan
