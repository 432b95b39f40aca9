#include "platform/gtk/ui_thread.h"

#include <glib.h>

#include <future>
#include <thread>

namespace larkspan {
namespace {

std::thread::id& ui_thread_id() {
  static std::thread::id id;
  return id;
}

gboolean run_posted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_posted(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void mark_ui_thread() {
  ui_thread_id() = std::this_thread::get_id();
}

bool on_ui_thread() {
  return std::this_thread::get_id() == ui_thread_id();
}

void post_to_ui(std::function<void()> work) {
  g_idle_add_full(G_PRIORITY_DEFAULT, &run_posted, new std::function<void()>(std::move(work)),
                  &delete_posted);
}

void run_on_ui_and_wait(const std::function<void()>& work) {
  if (on_ui_thread()) {
    work();
    return;
  }
  std::promise<void> done;
  post_to_ui([&] {
    work();
    done.set_value();
  });
  done.get_future().wait();
}

}  // namespace larkspan
