#include "platform/gtk/web_window.h"

#include <nlohmann/json.hpp>

#include "base/replace_all.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_runtime.h"
#include "platform/gtk/rgba_pixbuf.h"
#include "platform/gtk/ui_thread.h"
#include "platform/gtk/when_mapped.h"
#include "platform/page_channel/gtk/command_channel.h"
#include "platform/page_channel/page_message.h"
#include "platform/window_event.h"

namespace larkspan {
namespace {

std::string with_run_values(std::string script, std::string_view call_key) {
  replace_all(script, kCallKeyToken, call_key);
  replace_all(script, kMessageLimitToken, std::to_string(kMaxPageMessageLength));
  return script;
}

GObjectPtr<WebKitUserContentManager> make_content(const GtkShellRuntime& runtime) {
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  for (const auto& text : runtime.app_setup().page_scripts) {
    std::string script = with_run_values(text, runtime.call_key());
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content.get(), user_script);
    webkit_user_script_unref(user_script);
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(content.get(),
                                                                         kChannelName, nullptr);
  return content;
}

void raise_event(GtkShellRuntime& runtime, WebWindow& window, WindowEvent::Kind kind) {
  WindowEvent event(kind);
  runtime.raise_window_event(window, event);
}

struct SignalTarget {
  GtkShellRuntime* runtime;
  WebWindow* window;
};

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* target = static_cast<SignalTarget*>(data);
  WindowEvent event(WindowEvent::Kind::close_requested);
  target->runtime->raise_window_event(*target->window, event);
  return event.close_cancelled() ? TRUE : FALSE;
}

gboolean on_focus(GtkWidget*, GdkEvent*, gpointer data) {
  auto* target = static_cast<SignalTarget*>(data);
  raise_event(*target->runtime, *target->window, WindowEvent::Kind::focus_changed);
  return FALSE;
}

gboolean on_configure(GtkWidget*, GdkEvent*, gpointer data) {
  auto* target = static_cast<SignalTarget*>(data);
  raise_event(*target->runtime, *target->window, WindowEvent::Kind::resized);
  return FALSE;
}

gboolean on_page_call(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                      gpointer data) {
  auto* target = static_cast<SignalTarget*>(data);
  receive_page_call(*target->runtime, *target->window, value, reply);
  return TRUE;
}

// Pages never open windows of their own: links meant for another window go through the
// page scripts to the link opener.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;
}

}  // namespace

std::shared_ptr<WebWindow> WebWindow::create(GtkShellRuntime& runtime,
                                             const WindowOptions& options) {
  auto window = std::make_shared<WebWindow>(runtime, options.label);
  window->build(options);
  return window;
}

void WebWindow::build(const WindowOptions& options) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, options.title.c_str());
  gtk_window_set_default_size(window_, static_cast<int>(options.width),
                              static_cast<int>(options.height));
  if (options.min_width || options.min_height) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(options.min_width.value_or(0));
    hints.min_height = static_cast<int>(options.min_height.value_or(0));
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  if (options.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  if (const auto& icon = runtime_.app_setup().window_icon) {
    if (auto pixbuf = pixbuf_from_rgba(*icon)) gtk_window_set_icon(window_, pixbuf.get());
  }

  auto content = make_content(runtime_);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", runtime_.web_context(),
                                       "user-content-manager", content.get(), nullptr));
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
  connect_signals(content.get());
  webkit_web_view_load_uri(view_, kAppBaseAddress);
  if (options.visible) gtk_widget_show(GTK_WIDGET(window_));
}

void WebWindow::connect_signals(WebKitUserContentManager* content) {
  // The window lives until the process ends, and so does this.
  auto* target = new SignalTarget{&runtime_, this};
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), target);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus), target);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus), target);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), target);
  std::string signal = std::string("script-message-with-reply-received::") + kChannelName;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_page_call), target);
  g_signal_connect(view_, "create", G_CALLBACK(on_create), nullptr);
}

template <class Operation>
Result<void> WebWindow::on_ui(Operation operation) {
  if (on_ui_thread()) {
    operation();
  } else {
    post_to_ui(std::move(operation));
  }
  return {};
}

Result<void> WebWindow::unminimize() {
  return on_ui([this] { gtk_window_deiconify(window_); });
}

Result<void> WebWindow::show() {
  return on_ui([this] { gtk_widget_show(GTK_WIDGET(window_)); });
}

Result<void> WebWindow::focus() {
  return on_ui([this] { gtk_window_present(window_); });
}

Result<void> WebWindow::hide() {
  return on_ui([this] {
    // GTK forgets a hidden window's place and would put it back by its initial placement
    // (centred) when shown again: ask for the same place once it is hidden.
    int x = 0;
    int y = 0;
    gtk_window_get_position(window_, &x, &y);
    bool was_shown = gtk_widget_get_visible(GTK_WIDGET(window_)) != 0;
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
    GdkWindowState state = gdk == nullptr ? GdkWindowState{} : gdk_window_get_state(gdk);
    gtk_widget_hide(GTK_WIDGET(window_));
    gtk_window_move(window_, x, y);
    if (!was_shown) return;
    // GTK would map the window again maximized if it was, but full screen only if it was made so
    // through GTK itself; and a window manager may keep no other size and place for a window
    // mapped maximized or full screen (icewm). So the window comes back at its own size and
    // place, and then takes the states the user left it in.
    gtk_window_unmaximize(window_);
    gtk_window_unfullscreen(window_);
    if ((state & GDK_WINDOW_STATE_MAXIMIZED) != 0) when_mapped(window_, &gtk_window_maximize);
    if ((state & GDK_WINDOW_STATE_FULLSCREEN) != 0) when_mapped(window_, &gtk_window_fullscreen);
  });
}

Result<void> WebWindow::run_script(std::string_view script) {
  return on_ui([this, text = std::string(script)] {
    // No callback: the script runs later in the page and nobody waits for its outcome, so an
    // error the page raises while evaluating it is the page's own.
    webkit_web_view_evaluate_javascript(view_, text.c_str(), static_cast<gssize>(text.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

Result<void> WebWindow::deliver_event(std::string_view name, std::string_view payload_json) {
  // The core page script keeps the listeners; a page without it has none to deliver to.
  std::string script = "(function(o){if(o&&o.__deliver)o.__deliver(" +
                       nlohmann::json(std::string(name)).dump() + "," + std::string(payload_json) +
                       ");})(window.__LARKSPAN__);";
  return run_script(script);
}

}  // namespace larkspan
