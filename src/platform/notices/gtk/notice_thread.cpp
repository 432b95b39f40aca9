#include "platform/notices/gtk/notice_thread.h"

#include "platform/gtk/ui_thread.h"

namespace larkspan {

NoticeThread::NoticeThread(Display display)
    : display_(std::move(display)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_.get(), FALSE)),
      thread_([this] { run(); }) {}

NoticeThread::~NoticeThread() {
  stopping_ = true;
  g_main_loop_quit(loop_.get());
  thread_.join();
}

void NoticeThread::show(DesktopNotice notice) {
  post_to_context(context_.get(), [this, notice = std::move(notice)] {
    if (!stopping_) display_(notice);
  });
}

void NoticeThread::run() {
  g_main_context_push_thread_default(context_.get());
  g_main_loop_run(loop_.get());
  g_main_context_pop_thread_default(context_.get());
}

}  // namespace larkspan
