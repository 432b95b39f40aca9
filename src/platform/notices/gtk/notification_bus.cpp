#include "platform/notices/gtk/notification_bus.h"

#include <libnotify/notify.h>

#include <cstdio>
#include <utility>

namespace larkspan {
namespace {

constexpr const char* kServerName = "org.freedesktop.Notifications";
constexpr const char* kBusName = "org.freedesktop.DBus";
// A server answers its capabilities at once; one that does not answer within a second is taken
// as reading plain text until another server takes the name, rather than holding every notice
// for the bus's 25 s default.
constexpr int kCapabilitiesTimeoutMs = 1000;
// The bus itself answers who owns a name.
constexpr int kOwnerTimeoutMs = 1000;
// Pending work of the lost connection, such as its closed signal, holds references to it; it
// runs on this thread's context within a few dispatches.
constexpr int kMostDispatchesAfterLoss = 100;

bool lists_body_markup(GVariant* answer) {
  GVariant* caps = g_variant_get_child_value(answer, 0);
  bool found = false;
  const gsize count = g_variant_n_children(caps);
  for (gsize i = 0; i < count && !found; ++i) {
    const char* cap = nullptr;
    g_variant_get_child(caps, i, "&s", &cap);
    found = g_strcmp0(cap, "body-markup") == 0;
  }
  g_variant_unref(caps);
  return found;
}

}  // namespace

NotificationBus::NotificationBus(std::string identifier) : identifier_(std::move(identifier)) {}

bool NotificationBus::ready() {
  if (connection_ && g_dbus_connection_is_closed(connection_.get())) {
    std::fputs(
        "larkspan: the session bus connection was lost; notices are shown again once a new "
        "one is made\n",
        stderr);
    forget_connection();
    // Let the lost connection's pending work run and let go of it, so that the shared
    // connection is made anew rather than found closed.
    GMainContext* context = g_main_context_get_thread_default();
    for (int i = 0; i < kMostDispatchesAfterLoss && g_main_context_iteration(context, FALSE); ++i) {
    }
  }
  return connection_ || connect();
}

bool NotificationBus::connect() {
  GObjectPtr<GDBusConnection> connection(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!connection || g_dbus_connection_is_closed(connection.get())) return false;
  // A closed connection is a failed display, not the end of the program.
  g_dbus_connection_set_exit_on_close(connection.get(), FALSE);
  connection_ = std::move(connection);
  owner_subscription_ = g_dbus_connection_signal_subscribe(
      connection_.get(), kBusName, kBusName, "NameOwnerChanged", "/org/freedesktop/DBus",
      kServerName, G_DBUS_SIGNAL_FLAGS_NONE, &NotificationBus::on_owner_changed, this, nullptr);
  seed_owner();
  notify_init(identifier_.c_str());
  return true;
}

void NotificationBus::forget_connection() {
  g_dbus_connection_signal_unsubscribe(connection_.get(), owner_subscription_);
  owner_subscription_ = 0;
  // The library's proxy holds the connection too, and would never reconnect on its own.
  notify_uninit();
  connection_.reset();
  take_owner("");
}

// Asked after subscribing, so that a change while the answer is on its way is not missed.
void NotificationBus::seed_owner() {
  GVariant* answer = g_dbus_connection_call_sync(
      connection_.get(), kBusName, "/org/freedesktop/DBus", kBusName, "GetNameOwner",
      g_variant_new("(s)", kServerName), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
      kOwnerTimeoutMs, nullptr, nullptr);
  if (answer == nullptr) {
    take_owner("");
    return;
  }
  const char* owner = nullptr;
  g_variant_get(answer, "(&s)", &owner);
  take_owner(owner);
  g_variant_unref(answer);
}

void NotificationBus::take_owner(std::string owner) {
  if (owner == owner_) return;
  owner_ = std::move(owner);
  owner_reads_markup_.reset();
}

void NotificationBus::on_owner_changed(GDBusConnection* connection, const char*, const char*,
                                       const char*, const char*, GVariant* parameters,
                                       gpointer self) {
  auto* bus = static_cast<NotificationBus*>(self);
  if (connection != bus->connection_.get()) return;
  const char* name = nullptr;
  const char* old_owner = nullptr;
  const char* new_owner = nullptr;
  g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
  bus->take_owner(new_owner);
}

bool NotificationBus::server_reads_body_markup() {
  // With no server there is nobody to ask; plain text is the form every server takes.
  if (owner_.empty()) return false;
  if (!owner_reads_markup_) {
    // Asked of the owner itself, so that the answer is that server's.
    GVariant* answer = g_dbus_connection_call_sync(
        connection_.get(), owner_.c_str(), "/org/freedesktop/Notifications", kServerName,
        "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
        kCapabilitiesTimeoutMs, nullptr, nullptr);
    // No answer in time counts as an answer: the owner is not asked again.
    owner_reads_markup_ = answer != nullptr && lists_body_markup(answer);
    if (answer != nullptr) g_variant_unref(answer);
  }
  return *owner_reads_markup_;
}

}  // namespace larkspan
