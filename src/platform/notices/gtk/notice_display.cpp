#include "platform/notices/gtk/notice_display.h"

#include <libnotify/notify.h>

#include <cstdio>

#include "platform/gtk/gobject_ptr.h"
#include "platform/notices/gtk/markup_escape.h"
#include "platform/notices/gtk/notification_bus.h"
#include "platform/notices/notice_text.h"

namespace larkspan {

void display_notice(const std::string& identifier, const DesktopNotice& notice) {
  // Kept for the life of the process, like the notification library's own state; only the
  // notice thread reaches it.
  static NotificationBus& bus = *new NotificationBus(identifier);
  if (!bus.ready()) return;
  // A server that reads markup would take the text's own markup characters as markup; escaped,
  // they show as written. Any other server shows the plain text as written.
  const NoticeText text =
      notice_text(notice, bus.server_reads_body_markup() ? markup_escaped : nullptr);
  if (text.cut) {
    std::fprintf(stderr,
                 "larkspan: a notice's title and body pass %zu bytes; it is shown cut to them\n",
                 kNoticeTextBytes);
  }
  GObjectPtr<NotifyNotification> shown(
      notify_notification_new(text.title.c_str(), text.body.c_str(), nullptr));
  notify_notification_set_hint(shown.get(), "suppress-sound", g_variant_new_boolean(TRUE));
  // A notice is handed over and forgotten: nobody waits to hear that it could not be shown.
  notify_notification_show(shown.get(), nullptr);
}

}  // namespace larkspan
