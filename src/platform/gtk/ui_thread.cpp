/*
 * Hands closures to a GLib main loop: each is boxed on the heap, run once by an idle source and
 * freed by the source's destroy notify, and run_on_ui_and_wait builds a blocking call on
 * post_to_ui.
 */
#include "platform/gtk/ui_thread.h"

#include <glib.h>

#include <future>

namespace larkspan {
namespace {

gboolean run_posted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void delete_posted(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void post_to_ui(std::function<void()> work) {
  post_to_context(nullptr, std::move(work));
}

void post_to_context(GMainContext* context, std::function<void()> work) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, &run_posted, new std::function<void()>(std::move(work)),
                        &delete_posted);
  g_source_attach(source, context);
  g_source_unref(source);
}

void run_on_ui_and_wait(const std::function<void()>& work) {
  // Posting and then waiting from the UI thread would block the very loop that must run the work.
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
