#include "platform/notices/gtk/notice_thread.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace larkspan {
namespace {

gboolean dispatch_woken(GSource* source, GSourceFunc callback, gpointer data) {
  g_source_set_ready_time(source, -1);
  return callback(data);
}

GSourceFuncs woken_source_funcs = {nullptr, nullptr, &dispatch_woken, nullptr, nullptr, nullptr};

// A source of `context` that runs `callback` once each time it is woken.
GSource* attach_woken_source(GMainContext* context, int priority, GSourceFunc callback,
                             gpointer data) {
  GSource* source = g_source_new(&woken_source_funcs, sizeof(GSource));
  g_source_set_priority(source, priority);
  g_source_set_callback(source, callback, data, nullptr);
  g_source_attach(source, context);
  return source;
}

void wake(GSource* source) {
  g_source_set_ready_time(source, 0);
}

gboolean quit_loop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_CONTINUE;
}

void report_page_notices_dropped() {
  std::fputs(
      "larkspan: the desktop's notification server is not keeping up; the oldest waiting page "
      "notices are dropped\n",
      stderr);
}

}  // namespace

NoticeThread::NoticeThread(Display display)
    : display_(std::move(display)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_.get(), FALSE)),
      display_source_(attach_woken_source(context_.get(), G_PRIORITY_DEFAULT,
                                          &NoticeThread::display_next, this)),
      quit_source_(attach_woken_source(context_.get(), G_PRIORITY_HIGH, &quit_loop, loop_.get())),
      thread_([this] { run(); }) {}

NoticeThread::~NoticeThread() {
  // The quit runs inside the loop, so a stop asked for before the loop runs is not lost, and
  // it passes any notice still waiting.
  wake(quit_source_.get());
  thread_.join();
  g_source_destroy(display_source_.get());
  g_source_destroy(quit_source_.get());
}

void NoticeThread::show(DesktopNotice notice) {
  PushOutcome outcome = PushOutcome::kept_all;
  {
    std::lock_guard lock(mutex_);
    outcome = waiting_.push(std::move(notice));
  }
  if (outcome == PushOutcome::dropped_first) report_page_notices_dropped();
  wake(display_source_.get());
}

// One notice per wake-up, so that a stop is seen between two slow displays.
gboolean NoticeThread::display_next(gpointer self) {
  auto* thread = static_cast<NoticeThread*>(self);
  std::optional<DesktopNotice> next;
  {
    std::lock_guard lock(thread->mutex_);
    next = thread->waiting_.pop();
  }
  if (next) {
    wake(thread->display_source_.get());
    thread->display_(*next);
  }
  return G_SOURCE_CONTINUE;
}

void NoticeThread::run() {
  g_main_context_push_thread_default(context_.get());
  g_main_loop_run(loop_.get());
  g_main_context_pop_thread_default(context_.get());
}

}  // namespace larkspan
