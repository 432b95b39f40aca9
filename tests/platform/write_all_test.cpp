// Writing a whole buffer to pipes and sockets that take it in pieces, fill up or lose their reader.
#include "platform/posix/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/posix/unique_fd.h"

namespace larkspan {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Pipe {
  Pipe() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    read_end = UniqueFd(ends[0]);
    write_end = UniqueFd(ends[1]);
  }
  UniqueFd read_end;
  UniqueFd write_end;
};

void make_non_blocking(int fd) {
  ASSERT_EQ(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
}

std::string read_to_end(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  return text;
}

// Far more than a pipe holds, so that it goes in many short writes.
std::string large_text() {
  std::string text;
  for (int i = 0; text.size() < 1'000'000; ++i) text += std::to_string(i) + ',';
  return text;
}

TEST(WriteAll, AWholeBufferArrivesThroughShortWrites) {
  for (const bool non_blocking : {false, true}) {
    Pipe pipe;
    if (non_blocking) make_non_blocking(pipe.write_end.get());
    const std::string text = large_text();
    std::string received;
    std::thread reader([&] { received = read_to_end(pipe.read_end.get()); });
    EXPECT_EQ(write_all(pipe.write_end.get(), text, Clock::now() + 10s), WriteOutcome::written);
    pipe.write_end = UniqueFd();
    reader.join();
    EXPECT_TRUE(received == text) << "non-blocking: " << non_blocking;
  }
}

TEST(WriteAll, AFullNonBlockingPipeIsWaitedForOnlyUntilTheDeadline) {
  Pipe pipe;
  make_non_blocking(pipe.write_end.get());
  EXPECT_EQ(write_all(pipe.write_end.get(), large_text(), Clock::now() + 100ms),
            WriteOutcome::timed_out);
  // Without a deadline a full descriptor is not waited for at all.
  EXPECT_EQ(write_all(pipe.write_end.get(), "x"), WriteOutcome::timed_out);
}

TEST(WriteAll, ASocketWithoutItsReaderFailsWithoutSigpipe) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  UniqueFd writer(ends[0]);
  ::close(ends[1]);
  // A SIGPIPE would end the test program here.
  EXPECT_EQ(write_all(writer.get(), "record"), WriteOutcome::failed);
}

TEST(WriteAll, ARefusingDescriptorFails) {
  Pipe pipe;
  EXPECT_EQ(write_all(pipe.read_end.get(), "text"), WriteOutcome::failed);
}

}  // namespace
}  // namespace larkspan
