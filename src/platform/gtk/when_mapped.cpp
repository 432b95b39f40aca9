/*
 * Defers a window change until the window's next map-event, through a one-shot handler whose data
 * is freed when that handler is disconnected.
 */
#include "platform/gtk/when_mapped.h"

namespace larkspan {
namespace {

struct PendingChange {
  void (*change)(GtkWindow*);
  gulong handler = 0;
};

gboolean on_map(GtkWidget* widget, GdkEvent*, gpointer data) {
  // Copied out first, because disconnecting runs the destroy notify that deletes the data.
  const PendingChange pending = *static_cast<PendingChange*>(data);
  g_signal_handler_disconnect(widget, pending.handler);  // frees `data`
  pending.change(GTK_WINDOW(widget));
  return FALSE;
}

}  // namespace

void when_mapped(GtkWindow* window, void (*change)(GtkWindow*)) {
  if (gtk_widget_get_mapped(GTK_WIDGET(window))) {
    change(window);
    return;
  }
  auto* pending = new PendingChange{change};
  pending->handler = g_signal_connect_data(
      window, "map-event", G_CALLBACK(on_map), pending,
      [](gpointer data, GClosure*) { delete static_cast<PendingChange*>(data); }, GConnectFlags{});
}

}  // namespace larkspan
