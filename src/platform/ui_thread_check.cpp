#include "platform/ui_thread_check.h"

#include <atomic>
#include <string>
#include <thread>

#include "base/fatal.h"

namespace larkspan {
namespace {

// Read by every thread that asks, while a test runtime may mark it again.
std::atomic<std::thread::id>& ui_thread_id() {
  static std::atomic<std::thread::id> id;
  return id;
}

}  // namespace

void mark_ui_thread() {
  ui_thread_id() = std::this_thread::get_id();
}

bool on_ui_thread() {
  return std::this_thread::get_id() == ui_thread_id().load();
}

void assert_ui_thread([[maybe_unused]] const char* function, [[maybe_unused]] const char* file,
                      [[maybe_unused]] unsigned line) {
#ifndef NDEBUG
  if (!on_ui_thread()) fatal_stop(std::string(function) + " called off the UI thread", file, line);
#endif
}

}  // namespace larkspan
