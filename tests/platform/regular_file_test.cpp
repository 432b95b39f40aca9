/*
 * Tests read_regular_file, which reads a path up to a byte cap and returns a Result. Refused cases
 * must fail without blocking and name the path in their error, and accepted cases must return the
 * content byte for byte. Every read runs through read_within_a_limit, which times the call out
 * instead of hanging.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

#include "support/temp_folder.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::write_text;

// Small, so an over-cap file is tiny to write.
constexpr std::size_t kCap = 64;

// A read that blocks fails the test instead of hanging it: a writer opened on the path lets a
// blocked FIFO open return.
Result<std::string> read_within_a_limit(const fs::path& path, std::size_t cap) {
  // Runs on its own thread so a blocking open can be timed out here.
  auto reading = std::async(std::launch::async, [&] { return read_regular_file(path, cap); });
  if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ADD_FAILURE() << "the read blocked";
    // Opening for writing gives a reader blocked on a FIFO its other end; O_NONBLOCK keeps this
    // open itself from waiting.
    int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  // Waits for the task either way; after a timeout it can return only because the writer above
  // unblocked it.
  return reading.get();
}

struct FileCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

class ReadRegularFileRefuses : public ::testing::TestWithParam<FileCase> {};

TEST_P(ReadRegularFileRefuses, WithoutBlockingOrReadingPastTheCap) {
  TempFolder folder;
  fs::path path = folder / "file";
  GetParam().make(path);
  Result<std::string> result = read_within_a_limit(path, kCap);
  ASSERT_FALSE(result.ok());
  // The error message must contain the path read.
  EXPECT_NE(result.error().message.find(path.string()), std::string::npos);
}

// Rejected: a missing path, a directory, a FIFO with no writer, a symlink to a device, one byte
// over the cap, and /proc/self/maps, whose size must be judged by the bytes read rather than by
// stat.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRegularFileRefuses,
    ::testing::Values(
        FileCase{"Missing", [](const fs::path&) {}},
        FileCase{"Directory", [](const fs::path& path) { fs::create_directory(path); }},
        FileCase{"FifoWithoutWriter",
                 [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        FileCase{"SymlinkToDevZero",
                 [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
        FileCase{"OneByteOverTheCap",
                 [](const fs::path& path) { write_text(path, std::string(kCap + 1, 'x')); }},
        // A regular file whose size says 0 but whose content is longer than the cap.
        FileCase{"LongerThanItsSizeSays",
                 [](const fs::path& path) { fs::create_symlink("/proc/self/maps", path); }}),
    [](const auto& row) { return row.param.name; });

struct ContentCase {
  const char* name;
  std::string content;
  bool through_symlink;
};

class ReadRegularFileReads : public ::testing::TestWithParam<ContentCase> {};

// A symlink to a regular file is followed; when the flag is set the read goes through the link.
TEST_P(ReadRegularFileReads, TheWholeContent) {
  TempFolder folder;
  write_text(folder / "target", GetParam().content);
  fs::path path = folder / "target";
  if (GetParam().through_symlink) {
    path = folder / "link";
    fs::create_symlink(folder / "target", path);
  }
  Result<std::string> result = read_within_a_limit(path, kCap);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value(), GetParam().content);
}

// Exactly kCap zero bytes are accepted, so the cap is inclusive and NUL bytes do not end the
// content.
INSTANTIATE_TEST_SUITE_P(Cases, ReadRegularFileReads,
                         ::testing::Values(ContentCase{"Empty", "", false},
                                           ContentCase{"ExactlyTheCapWithZeroBytes",
                                                       std::string(kCap, '\0'), false},
                                           ContentCase{"SymlinkToARegularFile", "{\"a\":1}", true}),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace larkspan
