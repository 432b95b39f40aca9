/*
 * Serves "window" page commands on GTK windows: read-only queries come from a static table of
 * lambdas that each return a JSON value, and four actions change the window. Both kinds first find
 * the target window through the handle stored by setup, by the "label" argument or else the
 * calling window's label, and reply with a rejection when no window has that label. A command in
 * neither set returns false without a reply.
 */
#include "platform/builtin_commands/gtk/window_service.h"

#include <functional>
#include <map>

#include "platform/gtk/web_window.h"
#include "platform/page_channel/command_args.h"

namespace larkspan {
namespace {

using nlohmann::json;
using Query = std::function<json(WebWindow&)>;

// A window not yet realized has no GdkWindow; the empty state then makes the minimized and
// fullscreen queries answer false.
GdkWindowState window_state(WebWindow& window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window.gtk_window()));
  return gdk == nullptr ? GdkWindowState{} : gdk_window_get_state(gdk);
}

int scale(WebWindow& window) {
  return gtk_widget_get_scale_factor(GTK_WIDGET(window.gtk_window()));
}

// Sizes and positions are in physical pixels.
json physical_size(WebWindow& window, int width, int height) {
  // Logical GTK sizes are multiplied by the integer scale factor, e.g. an 800 by 600 window at
  // factor 2 answers 1600 by 1200.
  return {{"width", width * scale(window)}, {"height", height * scale(window)}};
}

// Built once on first use and shared by every call; its string_view keys point at literals, so
// they stay valid for the whole run.
const std::map<std::string_view, Query>& queries() {
  static const std::map<std::string_view, Query> table{
      {"is_visible",
       [](WebWindow& w) -> json {
         // GTK booleans are compared with zero so the JSON holds true or false, not an integer.
         return gtk_widget_get_visible(GTK_WIDGET(w.gtk_window())) != 0;
       }},
      {"is_maximized",
       [](WebWindow& w) -> json { return gtk_window_is_maximized(w.gtk_window()) != 0; }},
      {"is_minimized",
       [](WebWindow& w) -> json { return (window_state(w) & GDK_WINDOW_STATE_ICONIFIED) != 0; }},
      {"is_fullscreen",
       [](WebWindow& w) -> json { return (window_state(w) & GDK_WINDOW_STATE_FULLSCREEN) != 0; }},
      {"is_focused",
       [](WebWindow& w) -> json { return gtk_window_is_active(w.gtk_window()) != 0; }},
      {"is_decorated",
       [](WebWindow& w) -> json { return gtk_window_get_decorated(w.gtk_window()) != 0; }},
      {"is_resizable",
       [](WebWindow& w) -> json { return gtk_window_get_resizable(w.gtk_window()) != 0; }},
      {"title",
       [](WebWindow& w) -> json { return std::string(gtk_window_get_title(w.gtk_window())); }},
      {"scale_factor", [](WebWindow& w) -> json { return static_cast<double>(scale(w)); }},
      {"inner_size",
       [](WebWindow& w) -> json {
         GtkAllocation area;
         // The inner size is the web view's own allocated area, while outer_size below asks the
         // window itself.
         gtk_widget_get_allocation(GTK_WIDGET(w.view()), &area);
         return physical_size(w, area.width, area.height);
       }},
      {"outer_size",
       [](WebWindow& w) -> json {
         int width = 0;
         int height = 0;
         gtk_window_get_size(w.gtk_window(), &width, &height);
         return physical_size(w, width, height);
       }},
      {"outer_position",
       [](WebWindow& w) -> json {
         int x = 0;
         int y = 0;
         gtk_window_get_position(w.gtk_window(), &x, &y);
         // The position is scaled like the sizes, so (100, 50) at factor 2 answers (200, 100).
         return {{"x", x * scale(w)}, {"y", y * scale(w)}};
       }},
  };
  return table;
}

// Reads the current state on each call, so two calls in a row return the window to where it began.
void toggle_maximize(WebWindow& window) {
  if (gtk_window_is_maximized(window.gtk_window())) {
    gtk_window_unmaximize(window.gtk_window());
  } else {
    gtk_window_maximize(window.gtk_window());
  }
}

}  // namespace

Result<void> WindowService::setup(const ShellHandle& handle) {
  handle_ = handle;
  return {};
}

bool WindowService::handle_command(std::string_view command, CommandCall& call) {
  auto query = queries().find(command);
  bool action = command == "show" || command == "hide" || command == "set_focus" ||
                command == "internal_toggle_maximize";
  if (query == queries().end() && !action) return false;

  // The "label" argument wins; without it the caller's own window is the target.
  std::string label = text_arg(call, "label").value_or(call.window_label);
  auto found = (*handle_)->find_window(label);
  if (found == nullptr) {
    call.reply(CommandReply::reject("window not found"));
    return true;
  }
  // The static cast holds only if every window the handle finds is a WebWindow.
  auto& window = static_cast<WebWindow&>(*found);
  // A query replies with its value at once; only the four actions go on below.
  if (query != queries().end()) {
    call.reply(CommandReply::resolve(query->second(window)));
    return true;
  }
  // A web window's own operations cannot fail, so the call always resolves.
  if (command == "show") {
    ignore_failure(window.show());
  } else if (command == "hide") {
    ignore_failure(window.hide());
  } else if (command == "set_focus") {
    ignore_failure(window.focus());
  } else {
    toggle_maximize(window);
  }
  // Every action replies with null once done, whatever state the window was in.
  call.reply(CommandReply::resolve(nullptr));
  return true;
}

}  // namespace larkspan
