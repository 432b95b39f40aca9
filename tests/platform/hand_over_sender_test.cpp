// The second launch's end of the hand-over against receivers that answer, stall or turn it away.
#include "platform/single_instance/posix/hand_over_sender.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cstring>
#include <functional>
#include <thread>

#include "platform/posix/unique_fd.h"
#include "support/temp_folder.h"

namespace larkspan {
namespace {

using namespace std::chrono_literals;

// What a receiver does with the connections it takes, one call per connection, in order.
using Receiver = std::function<void(int connection, int index)>;

void answer(int connection, int) {
  char record[64];
  while (::recv(connection, record, sizeof record, MSG_DONTWAIT) > 0) {
  }
  char handled = 1;
  ::send(connection, &handled, 1, MSG_NOSIGNAL);
}

// Turns the first two away unanswered, as a receiver with no room does, then answers.
void answer_the_third(int connection, int index) {
  if (index >= 2) answer(connection, index);
}

struct SenderCase {
  const char* name;
  bool listening;
  Receiver receiver;  // none: connections queue and are never taken (a stopped instance)
  HandOverOutcome outcome;
};

void PrintTo(const SenderCase& row, std::ostream* out) {
  *out << row.name;
}

class SendHandOver : public ::testing::TestWithParam<SenderCase> {
 protected:
  sockaddr_un address() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = (folder_ / "socket").string();
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return address;
  }

  testing::TempFolder folder_;
};

TEST_P(SendHandOver, EndsAsTheReceiverLetsIt) {
  const SenderCase& row = GetParam();
  sockaddr_un at = address();
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  std::jthread receiving;
  if (row.listening) {
    // NOLINTNEXTLINE: the sockets API takes the generic address type.
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener.get(), 4), 0);
  }
  if (row.receiver) {
    receiving = std::jthread([&listener, receiver = row.receiver](std::stop_token stop) {
      for (int index = 0; !stop.stop_requested(); ++index) {
        UniqueFd connection(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection) return;
        std::this_thread::sleep_for(10ms);  // let the record arrive
        receiver(connection.get(), index);
      }
    });
  }
  std::string record = "a hand-over record";
  EXPECT_EQ(send_hand_over(at, record, 500ms), row.outcome);
  ::shutdown(listener.get(), SHUT_RDWR);  // ends the receiver's accept
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, SendHandOver,
    ::testing::Values(
        SenderCase{"answers", true, &answer, HandOverOutcome::answered},
        SenderCase{"turns_away_twice_then_answers", true, &answer_the_third,
                   HandOverOutcome::answered},
        SenderCase{"never_takes_the_connection", true, {}, HandOverOutcome::timed_out},
        SenderCase{"takes_it_and_never_answers", true,
                   [](int, int) { std::this_thread::sleep_for(1s); }, HandOverOutcome::timed_out},
        SenderCase{"nobody_listens", false, {}, HandOverOutcome::no_receiver}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace larkspan
