// One instance per user: a lock file held with flock for the life of the process, and a Unix
// stream socket on which a second launch hands over its arguments and working folder.

#include <fcntl.h>
#include <glib-unix.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "base/utf8.h"
#include "platform/posix/unique_fd.h"
#include "platform/posix/write_all.h"
#include "platform/single_instance/hand_over.h"
#include "platform/single_instance/posix/hand_over_sender.h"
#include "platform/single_instance/single_instance.h"
#include "platform/temp_folder.h"
#include "platform/xdg_base_folder.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;

// A second launch gives up on a running instance that does not answer (stopped or hung).
constexpr std::chrono::seconds kHandOverLimit{10};
// Connections that send nothing must not use up the running instance's descriptors.
constexpr std::size_t kMaxPendingConnections = 8;
constexpr guint kIdleLimitMs = 2000;
constexpr guint kAcceptPauseMs = 200;

// A folder only this user can enter, so nobody else can take the lock or the socket name.
bool is_private_folder(const fs::path& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

std::optional<fs::path> runtime_folder() {
  if (auto runtime = absolute_folder_from_env("XDG_RUNTIME_DIR")) return runtime;
  fs::path folder = user_temp_folder() / ("larkspan-" + std::to_string(::getuid()));
  // The folder may be left from an earlier run, so whether it is fit is checked whatever the
  // creation gave.
  ignore_failure(create_private_folder(folder));
  if (!is_private_folder(folder)) return std::nullopt;
  return folder;
}

std::optional<sockaddr_un> socket_address(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  return address;
}

// Empty when the folder cannot be read or is not valid UTF-8.
std::string working_folder() {
  std::error_code error;
  std::string folder = fs::current_path(error).string();
  return error || !is_valid_utf8(folder) ? std::string() : folder;
}

// One byte, never waited for on the UI thread; the socket's buffer is empty, so a failure only
// means the sender has gone.
void answer_handled(int fd) {
  constexpr std::string_view kHandled = "\1";
  write_all(fd, kHandled);
}

bool peer_is_this_user(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == ::getuid();
}

class UnixSingleInstance final : public SingleInstanceGuard {
 public:
  UnixSingleInstance(std::string identifier, SecondInstanceHandler handler)
      : identifier_(std::move(identifier)), handler_(std::move(handler)) {}
  ~UnixSingleInstance() override {
    for (guint source : {listen_source_, accept_pause_source_}) {
      if (source != 0) g_source_remove(source);
    }
    while (!connections_.empty()) close_connection(*connections_.front());
  }

  Result<void> setup(const ShellHandle& handle) override;
  bool holds_instance_lock() const override { return static_cast<bool>(lock_); }

 private:
  struct Connection {
    UnixSingleInstance* owner;
    UniqueFd fd;
    HandOverReader reader;
    std::size_t received = 0;
    bool oversized = false;
    guint read_source = 0;
    guint idle_source = 0;
  };

  void hand_over_and_exit(const sockaddr_un& address);
  void become_receiver(const fs::path& socket_path, const sockaddr_un& address);
  void listen_again();
  static gboolean on_listen(gint fd, GIOCondition, gpointer self);
  static gboolean on_readable(gint fd, GIOCondition, gpointer connection);
  static gboolean on_idle(gpointer connection);
  void accept_one(int listener);
  void restart_idle_timer(Connection& connection);
  // False when the connection is done with.
  bool read_from(Connection& connection);
  void finish(Connection& connection);
  void close_connection(Connection& connection);

  std::string identifier_;
  SecondInstanceHandler handler_;
  std::optional<ShellHandle> handle_;
  UniqueFd lock_;
  UniqueFd listener_;
  guint listen_source_ = 0;
  guint accept_pause_source_ = 0;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::array<char, 64 * 1024> buffer_{};
};

Result<void> UnixSingleInstance::setup(const ShellHandle& handle) {
  handle_ = handle;
  auto folder = runtime_folder();
  // Without a private folder there is nothing safe to meet at: run as an instance of our own.
  if (!folder) return {};
  fs::path lock_path = *folder / (identifier_ + "-sim");
  fs::path socket_path = *folder / (identifier_ + "-sic");
  auto address = socket_address(socket_path);
  if (!address) return {};

  UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock && ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
    lock_ = std::move(lock);
    become_receiver(socket_path, *address);
    return {};
  }
  hand_over_and_exit(*address);
  return {};
}

// Returns only when nobody listens: the launch then runs as an instance of its own.
void UnixSingleInstance::hand_over_and_exit(const sockaddr_un& address) {
  std::string record = encode_hand_over(working_folder(), (*handle_)->process_args());
  switch (send_hand_over(address, record, kHandOverLimit)) {
    case HandOverOutcome::no_receiver:
      return;
    case HandOverOutcome::timed_out:
      std::fputs("larkspan: the running instance did not answer the hand-over in time\n", stderr);
      break;
    case HandOverOutcome::answered:
      break;
  }
  (*handle_)->exit_process(0);
}

// Without a listener this instance still runs; a later launch then finds nobody listening and
// starts as an instance of its own, which is all a failed hand-over could give.
void UnixSingleInstance::become_receiver(const fs::path& socket_path, const sockaddr_un& address) {
  // We hold the lock, so any socket file left there belongs to an instance that has ended.
  ::unlink(socket_path.c_str());
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  // NOLINTNEXTLINE: the sockets API takes the generic address type.
  if (!listener ||
      ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(socket_path.c_str(), 0600) != 0 ||
      ::listen(listener.get(), static_cast<int>(kMaxPendingConnections)) != 0) {
    return;
  }
  listener_ = std::move(listener);
  listen_again();
}

void UnixSingleInstance::listen_again() {
  accept_pause_source_ = 0;
  listen_source_ = g_unix_fd_add(listener_.get(), G_IO_IN, &on_listen, this);
}

gboolean UnixSingleInstance::on_listen(gint fd, GIOCondition, gpointer data) {
  auto* self = static_cast<UnixSingleInstance*>(data);
  self->accept_one(fd);
  return self->listen_source_ != 0 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void UnixSingleInstance::accept_one(int listener) {
  UniqueFd accepted(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (!accepted) {
    // Out of descriptors the listener stays readable: watching it now would spin. Pause.
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      listen_source_ = 0;
      accept_pause_source_ = g_timeout_add(
          kAcceptPauseMs,
          [](gpointer self) {
            static_cast<UnixSingleInstance*>(self)->listen_again();
            return G_SOURCE_REMOVE;
          },
          this);
    }
    return;
  }
  if (!peer_is_this_user(accepted.get())) return;
  // Idle connections cannot use up the descriptors, nor keep a real hand-over waiting for
  // their idle limit: the oldest one makes room.
  if (connections_.size() >= kMaxPendingConnections) close_connection(*connections_.front());
  auto connection = std::make_unique<Connection>(Connection{this, std::move(accepted), {}});
  connection->read_source =
      g_unix_fd_add(connection->fd.get(), G_IO_IN, &on_readable, connection.get());
  restart_idle_timer(*connection);
  connections_.push_back(std::move(connection));
}

void UnixSingleInstance::restart_idle_timer(Connection& connection) {
  if (connection.idle_source != 0) g_source_remove(connection.idle_source);
  connection.idle_source = g_timeout_add(kIdleLimitMs, &on_idle, &connection);
}

gboolean UnixSingleInstance::on_idle(gpointer data) {
  auto& connection = *static_cast<Connection*>(data);
  connection.idle_source = 0;
  connection.owner->close_connection(connection);
  return G_SOURCE_REMOVE;
}

gboolean UnixSingleInstance::on_readable(gint, GIOCondition, gpointer data) {
  auto& connection = *static_cast<Connection*>(data);
  if (connection.owner->read_from(connection)) return G_SOURCE_CONTINUE;
  connection.read_source = 0;
  connection.owner->close_connection(connection);
  return G_SOURCE_REMOVE;
}

bool UnixSingleInstance::read_from(Connection& connection) {
  ssize_t got = ::recv(connection.fd.get(), buffer_.data(), buffer_.size(), 0);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (got <= 0) return false;
  restart_idle_timer(connection);
  connection.received += static_cast<std::size_t>(got);
  if (!connection.oversized) {
    switch (connection.reader.feed({buffer_.data(), static_cast<std::size_t>(got)})) {
      case HandOverReader::Status::need_more:
        return true;
      case HandOverReader::Status::complete:
        finish(connection);
        return false;
      case HandOverReader::Status::oversized:
        // The payload is not kept, but the record still counts: read and drop the rest.
        connection.oversized = true;
        break;
    }
  }
  if (connection.received < kHandOverHeaderBytes + connection.reader.length()) return true;
  finish(connection);
  return false;
}

// Every hand-over shows the window; the arguments are only passed on when they were kept.
void UnixSingleInstance::finish(Connection& connection) {
  if (connection.reader.tag() == kHandOverTag) {
    HandOver hand_over =
        connection.oversized ? HandOver{} : decode_hand_over_payload(connection.reader.payload());
    handler_(*handle_, std::move(hand_over.args), std::move(hand_over.working_folder));
  }
  answer_handled(connection.fd.get());
}

void UnixSingleInstance::close_connection(Connection& connection) {
  for (guint source : {connection.read_source, connection.idle_source}) {
    if (source != 0) g_source_remove(source);
  }
  std::erase_if(connections_, [&](const auto& held) { return held.get() == &connection; });
}

}  // namespace

std::shared_ptr<SingleInstanceGuard> make_single_instance_guard(std::string identifier,
                                                                SecondInstanceHandler handler) {
  return std::make_shared<UnixSingleInstance>(std::move(identifier), std::move(handler));
}

}  // namespace larkspan
