#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

#include "platform/gtk/gobject_ptr.h"

namespace larkspan {

// The notice thread's hold on the session bus and on what it knows of the notification server.
//
// The notification library talks over the process's shared session connection: it makes its
// bus proxy on that connection once and keeps it until it is uninitialised. The shared
// connection ends the process (SIGTERM) when the bus closes it, unless told otherwise, and once
// closed it stays closed. So this link takes the shared connection before the library does,
// turns that off, and after a loss drops both its own reference and the library's proxy, so
// that the next notice gets a new connection.
//
// The server's capabilities are asked once per owner of the server's bus name, with a short
// time limit, and asked again when another process takes the name.
//
// Used on the notice thread only, with that thread's main context as the thread's default:
// the name-owner signal is delivered there.
class NotificationBus {
 public:
  explicit NotificationBus(std::string identifier);
  NotificationBus(const NotificationBus&) = delete;
  NotificationBus& operator=(const NotificationBus&) = delete;

  // Makes the notification library ready to show a notice on a connection that is open,
  // connecting anew after a lost one; false when no connection can be made now.
  bool ready();
  // Whether the server that now owns the name reads markup in bodies.
  bool server_reads_body_markup();

 private:
  bool connect();
  void forget_connection();
  void seed_owner();
  void take_owner(std::string owner);
  static void on_owner_changed(GDBusConnection* connection, const char* sender, const char* path,
                               const char* interface, const char* signal, GVariant* parameters,
                               gpointer self);

  std::string identifier_;
  GObjectPtr<GDBusConnection> connection_;
  unsigned owner_subscription_ = 0;
  // The unique bus name of the server, empty while none owns the name.
  std::string owner_;
  // The owner's answer, once asked.
  std::optional<bool> owner_reads_markup_;
};

}  // namespace larkspan
