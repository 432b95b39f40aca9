#include "platform/durable_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "support/temp_folder.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempFolder;
using testing::write_text;

// Each entry of the folder: a file's text, or a mark for a folder.
std::map<std::string, std::string> contents(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    entries[entry.path().filename().string()] =
        entry.is_directory() ? std::string("(folder)") : read_text(entry.path());
  }
  return entries;
}

// Runs the write in a child process, under the limit of `prepare`, and gives its error
// message, or "written".
std::string write_in_child(const fs::path& path, const std::string& text,
                           const std::function<void()>& prepare) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    prepare();
    Result<void> written = write_file_durably(path, text);
    const std::string outcome = written ? "written" : written.error().message;
    const bool sent = ::write(pipe_ends[1], outcome.data(), outcome.size()) ==
                      static_cast<ssize_t>(outcome.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(pipe_ends[1]);
  std::string outcome;
  char chunk[256];
  for (ssize_t got; (got = ::read(pipe_ends[0], chunk, sizeof chunk)) > 0;) {
    outcome.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return outcome;
}

// Files may grow to 4 KiB; a write past that fails with EFBIG instead of ending the process.
void limit_file_size() {
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit small{4096, 4096};
  ::setrlimit(RLIMIT_FSIZE, &small);
}

struct FailureCase {
  const char* name;
  std::function<void(const fs::path&)> make_old;
  std::function<void()> prepare;
  const char* reason;
};

void PrintTo(const FailureCase& row, std::ostream* out) {
  *out << row.name;
}

class DurableFileFailure : public ::testing::TestWithParam<FailureCase> {};

// A step fails for real: an error says why, in the system's words alone, whatever stood at the path
// is as it was, and no temporary file is left.
TEST_P(DurableFileFailure, LeavesTheOldFileAndNoTemporary) {
  TempFolder folder;
  const fs::path path = folder / "state.json";
  GetParam().make_old(path);
  const auto before = contents(folder.path());

  const std::string outcome = write_in_child(path, std::string(64 * 1024, 'n'), GetParam().prepare);
  EXPECT_EQ(outcome, GetParam().reason);
  EXPECT_EQ(contents(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Steps, DurableFileFailure,
                         ::testing::Values(FailureCase{"WriteOverTheFileSizeLimit",
                                                       [](const fs::path& path) {
                                                         write_text(path, "old content");
                                                       },
                                                       limit_file_size, "File too large"},
                                           FailureCase{"RenameOntoAFolder",
                                                       [](const fs::path& path) {
                                                         fs::create_directory(path);
                                                         write_text(path / "inside", "old content");
                                                       },
                                                       [] {}, "Is a directory"}),
                         [](const auto& row) { return row.param.name; });

TEST(DurableFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
  TempFolder folder;
  const fs::path path = folder / "state.json";
  write_text(path, std::string(100, 'o'));
  ASSERT_TRUE(write_file_durably(path, "new"));
  EXPECT_EQ(contents(folder.path()), (std::map<std::string, std::string>{{"state.json", "new"}}));
}

}  // namespace
}  // namespace larkspan
