// The running instance's end of the hand-over, driven through the default GLib main context.
#include "platform/single_instance/single_instance.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/posix/unique_fd.h"
#include "platform/single_instance/hand_over.h"
#include "support/in_memory_runtime.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace larkspan {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class SingleInstanceReceiver : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    guard_ = make_single_instance_guard(
        "in.vantorel.larkspan", [this](const ShellHandle&, std::vector<std::string> args,
                                       std::string) { hand_overs_.push_back(std::move(args)); });
    ASSERT_TRUE(guard_->setup(handle_).ok());
  }
  void TearDown() override {
    guard_.reset();
    ::unsetenv("XDG_RUNTIME_DIR");
  }

  UniqueFd connect_client() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = (runtime_ / "in.vantorel.larkspan-sic").string();
    std::memcpy(address.sun_path, path.c_str(), path.size());
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // NOLINTNEXTLINE: the sockets API takes the generic address type.
    EXPECT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
  }

  // How many times the loop found work to do in that time.
  static int run_loop_for(std::chrono::milliseconds duration) {
    int dispatched = 0;
    for (auto end = Clock::now() + duration; Clock::now() < end;) {
      if (g_main_context_iteration(nullptr, FALSE)) {
        ++dispatched;
      } else {
        std::this_thread::sleep_for(1ms);
      }
    }
    return dispatched;
  }

  // True once the receiver has closed its end (an answer byte may come before).
  static bool closed_by_receiver(int fd) {
    char byte = 0;
    ssize_t got;
    while ((got = ::recv(fd, &byte, 1, MSG_DONTWAIT)) == 1) {
    }
    return got == 0 || (got < 0 && errno != EAGAIN);
  }

  testing::TempFolder runtime_;
  ShellHandle handle_{std::make_shared<testing::InMemoryRuntime>()};
  std::shared_ptr<SingleInstanceGuard> guard_;
  std::vector<std::vector<std::string>> hand_overs_;
};

TEST_F(SingleInstanceReceiver, ClosesAConnectionThatStaysIdle) {
  UniqueFd idle = connect_client();
  run_loop_for(1500ms);
  EXPECT_FALSE(closed_by_receiver(idle.get()));
  run_loop_for(1000ms);
  EXPECT_TRUE(closed_by_receiver(idle.get()));
}

TEST_F(SingleInstanceReceiver, HoldsAFewIdleConnectionsAndStillTakesAHandOver) {
  std::vector<UniqueFd> idle;
  for (int i = 0; i < 20; ++i) {
    idle.push_back(connect_client());
    run_loop_for(5ms);
  }
  int still_open = 0;
  for (const auto& fd : idle) still_open += closed_by_receiver(fd.get()) ? 0 : 1;
  EXPECT_LE(still_open, 8);

  UniqueFd sender = connect_client();
  std::string record = encode_hand_over("/w", {"prog", "--minimized"});
  ASSERT_EQ(::send(sender.get(), record.data(), record.size(), 0),
            static_cast<ssize_t>(record.size()));
  run_loop_for(100ms);
  EXPECT_EQ(hand_overs_, (std::vector<std::vector<std::string>>{{"prog", "--minimized"}}));
}

TEST_F(SingleInstanceReceiver, OutOfDescriptorsWaitsInsteadOfSpinning) {
  UniqueFd waiting = connect_client();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  // The lowest free number is the next descriptor's: with the limit there, accept fails.
  UniqueFd probe(::dup(0));
  rlimit starved = saved;
  starved.rlim_cur = static_cast<rlim_t>(probe.get());
  probe = UniqueFd();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &starved), 0);
  int dispatched = run_loop_for(300ms);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_LT(dispatched, 10);

  std::string record = encode_hand_over("/w", {"prog"});
  ASSERT_EQ(::send(waiting.get(), record.data(), record.size(), 0),
            static_cast<ssize_t>(record.size()));
  run_loop_for(500ms);
  EXPECT_EQ(hand_overs_, (std::vector<std::vector<std::string>>{{"prog"}}));
}

// Without XDG_RUNTIME_DIR the lock and the socket go to a folder of the user's in the temporary
// folder, which may have been made by someone else: only one nobody else may enter is used.
TEST(SingleInstanceFallbackFolder, IsUsedOnlyWhenNobodyElseMayEnterIt) {
  namespace fs = std::filesystem;
  const struct {
    const char* name;
    std::optional<mode_t> mode;  // nothing: the folder is not there yet
    bool used;
  } cases[] = {
      {"made_here", std::nullopt, true}, {"private", 0700, true},
      {"group_may_write", 0730, false},  {"group_may_read", 0750, false},
      {"others_may_enter", 0701, false},
  };
  for (const auto& c : cases) {
    const testing::TempFolder temp;
    const testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", std::nullopt);
    const testing::ScopedEnvironment tmpdir("TMPDIR", temp.path().string());
    const fs::path folder = temp.path() / ("larkspan-" + std::to_string(::getuid()));
    if (c.mode) {
      ASSERT_TRUE(fs::create_directory(folder)) << c.name;
      ASSERT_EQ(::chmod(folder.c_str(), *c.mode), 0) << c.name;
    }
    auto guard = make_single_instance_guard(
        "in.vantorel.larkspan", [](const ShellHandle&, std::vector<std::string>, std::string) {});
    ASSERT_TRUE(guard->setup(ShellHandle(std::make_shared<testing::InMemoryRuntime>())).ok());
    EXPECT_EQ(guard->holds_instance_lock(), c.used) << c.name;
    EXPECT_EQ(fs::exists(folder / "in.vantorel.larkspan-sic"), c.used) << c.name;
  }
}

// A relative runtime folder would follow the working folder, so that two launches from two
// folders would not meet: it counts as unset.
TEST(SingleInstanceFallbackFolder, TakesTheRuntimeFolderOnlyWhenAbsolute) {
  const testing::TempFolder temp;
  const testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", "relative-runtime");
  const testing::ScopedEnvironment tmpdir("TMPDIR", temp.path().string());
  auto guard = make_single_instance_guard(
      "in.vantorel.larkspan", [](const ShellHandle&, std::vector<std::string>, std::string) {});
  ASSERT_TRUE(guard->setup(ShellHandle(std::make_shared<testing::InMemoryRuntime>())).ok());
  EXPECT_TRUE(guard->holds_instance_lock());
  EXPECT_TRUE(std::filesystem::exists(temp.path() / ("larkspan-" + std::to_string(::getuid())) /
                                      "in.vantorel.larkspan-sic"));
}

}  // namespace
}  // namespace larkspan
