#pragma once

#include <glib.h>

#include <atomic>
#include <functional>
#include <thread>

#include "platform/gtk/gobject_ptr.h"
#include "platform/notices/desktop_notice.h"

namespace larkspan {

// The one thread on which desktop notices are displayed. The notification library is not
// thread-safe, and its bus proxy reports back on the main context of the thread that made it,
// so this thread runs a main context of its own and every call into the library happens here.
// Showing queues the notice and returns at once; notices still queued when the thread is
// destroyed are dropped.
class NoticeThread {
 public:
  using Display = std::function<void(const DesktopNotice&)>;

  explicit NoticeThread(Display display);
  ~NoticeThread();
  NoticeThread(const NoticeThread&) = delete;
  NoticeThread& operator=(const NoticeThread&) = delete;

  void show(DesktopNotice notice);

 private:
  void run();

  Display display_;
  GlibPtr<GMainContext, g_main_context_unref> context_;
  GlibPtr<GMainLoop, g_main_loop_unref> loop_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace larkspan
