#include "platform/notices/gtk/notice_display.h"

#include <libnotify/notify.h>

#include <mutex>

#include "platform/gtk/gobject_ptr.h"

namespace larkspan {

void display_notice(const std::string& identifier, const DesktopNotice& notice) {
  static std::once_flag once;
  std::call_once(once, [&] { notify_init(identifier.c_str()); });
  // The body is read as markup by some servers; the page's text must show as written.
  char* body = g_markup_escape_text(notice.body.c_str(), -1);
  GObjectPtr<NotifyNotification> shown(
      notify_notification_new(notice.title.c_str(), body, nullptr));
  g_free(body);
  notify_notification_set_hint(shown.get(), "suppress-sound", g_variant_new_boolean(TRUE));
  // A notice is handed over and forgotten: nobody waits to hear that it could not be shown.
  notify_notification_show(shown.get(), nullptr);
}

}  // namespace larkspan
