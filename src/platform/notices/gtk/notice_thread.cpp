#include "platform/notices/gtk/notice_thread.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace larkspan {
namespace {

// Only `data` crosses to the notice thread, and it outlives the source: nothing of ours is
// allocated on one thread and freed on the other behind the main context's own locking.
void attach_idle(GMainContext* context, int priority, GSourceFunc callback, gpointer data) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, priority);
  g_source_set_callback(source, callback, data, nullptr);
  g_source_attach(source, context);
  g_source_unref(source);
}

gboolean quit_loop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

void report_drop(NoticeSource source) {
  std::fputs(source == NoticeSource::page
                 ? "larkspan: the desktop's notification server is not keeping up; the oldest "
                   "waiting page notices are dropped\n"
                 : "larkspan: the desktop's notification server is not keeping up; the oldest "
                   "waiting reminders are dropped\n",
             stderr);
}

}  // namespace

NoticeThread::NoticeThread(Display display)
    : display_(std::move(display)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_.get(), FALSE)),
      thread_([this] { run(); }) {}

NoticeThread::~NoticeThread() {
  // Quitting from inside the loop's own context: a stop asked for before the loop runs waits
  // in the context until it does, and it passes any notice still waiting.
  attach_idle(context_.get(), G_PRIORITY_HIGH, &quit_loop, loop_.get());
  thread_.join();
}

void NoticeThread::show(DesktopNotice notice) {
  const NoticeSource source = notice.source;
  PushOutcome outcome = PushOutcome::kept_all;
  bool attach = false;
  {
    std::lock_guard lock(mutex_);
    outcome = waiting_.push(std::move(notice));
    attach = !display_attached_;
    display_attached_ = true;
  }
  if (outcome == PushOutcome::dropped_first) report_drop(source);
  if (attach) attach_idle(context_.get(), G_PRIORITY_DEFAULT, &NoticeThread::display_next, this);
}

// One notice per dispatch, so that a stop is seen between two slow displays.
gboolean NoticeThread::display_next(gpointer self) {
  auto* thread = static_cast<NoticeThread*>(self);
  std::optional<DesktopNotice> next;
  {
    std::lock_guard lock(thread->mutex_);
    next = thread->waiting_.pop();
    if (!next) {
      thread->display_attached_ = false;
      return G_SOURCE_REMOVE;
    }
  }
  thread->display_(*next);
  return G_SOURCE_CONTINUE;
}

void NoticeThread::run() {
  g_main_context_push_thread_default(context_.get());
  g_main_loop_run(loop_.get());
  g_main_context_pop_thread_default(context_.get());
}

}  // namespace larkspan
