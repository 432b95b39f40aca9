// One instance per user: a lock file held with flock for the life of the process, and a Unix
// stream socket on which a second launch hands over its arguments and working folder.

#include <fcntl.h>
#include <glib-unix.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/hand_over.h"
#include "platform/single_instance.h"
#include "platform/temp_folder.h"
#include "platform/utf8.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;

// The lock file and the socket are both named from this identifier inside the runtime folder.
constexpr std::string_view kIdentifier = "in.vantorel.larkspan";
// The one byte a receiver sends back after taking a connection's hand-over; the waiting second
// launch reads it before exiting.
constexpr char kHandled = 1;

// Owns one descriptor and closes it on destruction. Move assignment swaps, so the descriptor held
// before goes to the source object and is closed with it.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// A folder only this user can enter, so nobody else can take the lock or the socket name.
bool is_private_folder(const fs::path& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// XDG_RUNTIME_DIR is used as it is when it is set to an absolute path. Otherwise a folder named
// with the uid is made under the user's temp folder, and it must pass is_private_folder or nothing
// is returned.
std::optional<fs::path> runtime_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && fs::path(runtime).is_absolute()) return fs::path(runtime);
  fs::path folder = user_temp_folder() / ("larkspan-" + std::to_string(::getuid()));
  create_private_folder(folder);
  if (!is_private_folder(folder)) return std::nullopt;
  return folder;
}

std::optional<sockaddr_un> socket_address(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for the terminating zero that the zero-initialised address supplies.
  // On Linux sun_path holds 108 bytes, so a 107-byte path fits and a 108-byte one is refused.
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

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed peer an error return instead of SIGPIPE. A short send loops on
    // the rest, and a zero-byte or failed send returns false.
    ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Connects to the running instance; nothing when there is no receiver.
UniqueFd connect_to(const sockaddr_un& address) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return fd;
  // NOLINTNEXTLINE: the sockets API takes the generic address type.
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return UniqueFd();
  }
  return fd;
}

// SO_PEERCRED gives the uid of the connecting process, so connections from other users are
// refused.
bool peer_is_this_user(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == ::getuid();
}

// Holds the lock and listens when it wins the lock; otherwise it hands the launch to the holder
// and ends the process. Its watches are added to GLib's default main context.
class UnixSingleInstance final : public SingleInstanceGuard {
 public:
  explicit UnixSingleInstance(SecondInstanceHandler handler) : handler_(std::move(handler)) {}
  // Removes the listener's and the connections' watches before the members close their
  // descriptors, so no callback runs on a destroyed object.
  ~UnixSingleInstance() override {
    if (listen_source_ != 0) g_source_remove(listen_source_);
    for (auto& [source, connection] : connections_) g_source_remove(source);
  }

  std::optional<Error> setup(const ShellHandle& handle) override;
  bool holds_instance_lock() const override { return static_cast<bool>(lock_); }

 private:
  struct Connection {
    UniqueFd fd;
    HandOverReader reader;
  };

  void become_receiver(const fs::path& socket_path, const sockaddr_un& address);
  static gboolean on_listen(gint fd, GIOCondition, gpointer self);
  static gboolean on_readable(gint fd, GIOCondition, gpointer self);
  // False when the connection is done with.
  bool read_from(Connection& connection);

  SecondInstanceHandler handler_;
  std::optional<ShellHandle> handle_;
  UniqueFd lock_;
  UniqueFd listener_;
  guint listen_source_ = 0;
  std::map<guint, Connection> connections_;
};

// Setup always returns nothing, so any failure to coordinate leaves this launch running on its
// own. The handle is kept for the handler.
std::optional<Error> UnixSingleInstance::setup(const ShellHandle& handle) {
  handle_ = handle;
  auto folder = runtime_folder();
  // Without a private folder there is nothing safe to meet at: run as an instance of our own.
  if (!folder) return std::nullopt;
  fs::path lock_path = *folder / (std::string(kIdentifier) + "-sim");
  fs::path socket_path = *folder / (std::string(kIdentifier) + "-sic");
  auto address = socket_address(socket_path);
  if (!address) return std::nullopt;

  // With LOCK_NB, flock fails at once while another process holds the lock. The kernel releases
  // the lock when its holder's process ends, so a crashed holder leaves no stale lock.
  UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock && ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
    lock_ = std::move(lock);
    become_receiver(socket_path, *address);
    return std::nullopt;
  }

  // The lock is held elsewhere, so the working folder and arguments go to the holder. This side
  // waits for the one-byte answer or the close, then exits with code 0 even if the send failed.
  if (UniqueFd peer = connect_to(*address)) {
    char answer = 0;
    if (write_all(peer.get(), encode_hand_over(working_folder(), handle->process_args()))) {
      while (::recv(peer.get(), &answer, 1, 0) < 0 && errno == EINTR) {
      }
    }
    handle->exit_process(0);
  }
  return std::nullopt;
}

void UnixSingleInstance::become_receiver(const fs::path& socket_path, const sockaddr_un& address) {
  // We hold the lock, so any socket file left there belongs to an instance that has ended.
  ::unlink(socket_path.c_str());
  // The listener is non-blocking, so accept4 in on_listen returns at once when no connection is
  // waiting.
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  // NOLINTNEXTLINE: the sockets API takes the generic address type.
  if (!listener ||
      ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(socket_path.c_str(), 0600) != 0 || ::listen(listener.get(), 8) != 0) {
    // chmod limits the socket to this user, and up to 8 pending connections can queue. On any
    // failure the lock stays held but nothing listens, and the descriptor opened here closes on
    // return.
    return;
  }
  listener_ = std::move(listener);
  listen_source_ = g_unix_fd_add(listener_.get(), G_IO_IN, &on_listen, this);
}

// Each accepted connection from this user gets its own read watch, keyed by its source id. A
// refused or failed accept closes its descriptor at once, and the listener keeps watching.
gboolean UnixSingleInstance::on_listen(gint fd, GIOCondition, gpointer data) {
  auto* self = static_cast<UnixSingleInstance*>(data);
  UniqueFd connection(::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  if (!connection || !peer_is_this_user(connection.get())) return G_SOURCE_CONTINUE;
  guint source = g_unix_fd_add(connection.get(), G_IO_IN, &on_readable, self);
  self->connections_.emplace(source, Connection{std::move(connection), {}});
  return G_SOURCE_CONTINUE;
}

// Finds the connection by its descriptor. When read_from is done with it, erasing the entry closes
// the descriptor and returning G_SOURCE_REMOVE drops the watch.
gboolean UnixSingleInstance::on_readable(gint fd, GIOCondition, gpointer data) {
  auto* self = static_cast<UnixSingleInstance*>(data);
  for (auto it = self->connections_.begin(); it != self->connections_.end(); ++it) {
    if (it->second.fd.get() != fd) continue;
    if (self->read_from(it->second)) return G_SOURCE_CONTINUE;
    self->connections_.erase(it);
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_REMOVE;
}

// Reads at most 4096 bytes per wakeup and feeds them to the reader until a whole message has
// arrived.
bool UnixSingleInstance::read_from(Connection& connection) {
  char buffer[4096];
  ssize_t got = ::recv(connection.fd.get(), buffer, sizeof buffer, 0);
  // EAGAIN and EINTR wait for the next wakeup. End of stream or any other error drops the
  // connection without an answer.
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (got <= 0) return false;
  switch (connection.reader.feed({buffer, static_cast<std::size_t>(got)})) {
    case HandOverReader::Status::need_more:
      return true;
    case HandOverReader::Status::oversized:
      return false;
    case HandOverReader::Status::complete:
      break;
  }
  // Only a message with the hand-over tag reaches the handler, but every complete message is
  // answered with kHandled before the connection closes.
  if (connection.reader.tag() == kHandOverTag) {
    HandOver hand_over = decode_hand_over_payload(connection.reader.payload());
    handler_(*handle_, std::move(hand_over.args), std::move(hand_over.working_folder));
  }
  write_all(connection.fd.get(), std::string_view(&kHandled, 1));
  return false;
}

}  // namespace

std::shared_ptr<SingleInstanceGuard> make_single_instance_guard(SecondInstanceHandler handler) {
  return std::make_shared<UnixSingleInstance>(std::move(handler));
}

}  // namespace larkspan
