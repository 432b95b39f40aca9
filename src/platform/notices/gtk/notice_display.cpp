#include "platform/notices/gtk/notice_display.h"

#include <libnotify/notify.h>

#include <mutex>
#include <optional>

#include "platform/gtk/gobject_ptr.h"

namespace larkspan {
namespace {

// Whether the server reads a body as markup. Asked until the server answers, then kept; until
// then the body goes as plain text, the one form that every server takes.
bool server_reads_body_markup() {
  static std::optional<bool> reads_markup;
  if (!reads_markup) {
    GList* caps = notify_get_server_caps();
    if (caps != nullptr) {
      reads_markup =
          g_list_find_custom(caps, "body-markup", [](gconstpointer cap, gconstpointer name) {
            return g_strcmp0(static_cast<const char*>(cap), static_cast<const char*>(name));
          }) != nullptr;
    }
    g_list_free_full(caps, g_free);
  }
  return reads_markup.value_or(false);
}

}  // namespace

void display_notice(const std::string& identifier, const DesktopNotice& notice) {
  static std::once_flag once;
  std::call_once(once, [&] { notify_init(identifier.c_str()); });
  // A server that reads markup would take the text's own markup characters as markup; escaped,
  // they show as written. Any other server shows the plain text as written.
  GlibText body(server_reads_body_markup() ? g_markup_escape_text(notice.body.c_str(), -1)
                                           : g_strdup(notice.body.c_str()));
  GObjectPtr<NotifyNotification> shown(
      notify_notification_new(notice.title.c_str(), body.c_str(), nullptr));
  notify_notification_set_hint(shown.get(), "suppress-sound", g_variant_new_boolean(TRUE));
  // A notice is handed over and forgotten: nobody waits to hear that it could not be shown.
  notify_notification_show(shown.get(), nullptr);
}

}  // namespace larkspan
