#pragma once

#include <glib.h>

#include <functional>
#include <mutex>
#include <thread>

#include "platform/gtk/gobject_ptr.h"
#include "platform/notices/desktop_notice.h"
#include "platform/notices/notice_queue.h"

namespace larkspan {

// The one thread on which desktop notices are displayed. The notification library is not
// thread-safe, and its bus proxy reports back on the main context of the thread that made it,
// so this thread runs a main context of its own and every call into the library happens here.
// Showing queues the notice and returns at once; the page notices that may wait are bounded
// (see NoticeQueue), so a server that answers slowly or never costs dropped page notices, not
// memory, while the shell's own notices are never dropped and are displayed first. Notices
// still queued when the thread is destroyed are dropped; destroying waits for a display under
// way.
class NoticeThread {
 public:
  using Display = std::function<void(const DesktopNotice&)>;

  explicit NoticeThread(Display display);
  ~NoticeThread();
  NoticeThread(const NoticeThread&) = delete;
  NoticeThread& operator=(const NoticeThread&) = delete;

  void show(DesktopNotice notice);

 private:
  static gboolean display_next(gpointer self);
  void run();

  Display display_;
  GlibPtr<GMainContext, g_main_context_unref> context_;
  GlibPtr<GMainLoop, g_main_loop_unref> loop_;
  // Made before the thread starts and only woken afterwards: no source is made on one thread
  // and freed on the other, and a wake-up given before the loop runs waits in the context.
  GlibPtr<GSource, g_source_unref> display_source_;
  GlibPtr<GSource, g_source_unref> quit_source_;
  std::mutex mutex_;
  NoticeQueue waiting_;
  std::thread thread_;
};

}  // namespace larkspan
