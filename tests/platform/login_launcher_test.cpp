/*
 * Checks the launcher from make_login_launcher, which is set up on a shell handle. Each enable
 * writes an autostart entry under XDG_CONFIG_HOME naming the running program with its arguments,
 * and reports failure when the autostart folder cannot be made.
 */
#include "platform/login_start/login_launcher.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/in_memory_runtime.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::TempFolder;

class LoginLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(launcher_->setup(handle_).ok()); }

  fs::path entry() const { return config_.path() / "autostart" / "Larkspan.desktop"; }

  TempFolder config_;
  // Declared after config_, so the variable names a folder that already exists and is restored
  // before that folder is removed.
  testing::ScopedEnvironment config_home_{"XDG_CONFIG_HOME", config_.path().string()};
  ShellHandle handle_{std::make_shared<testing::InMemoryRuntime>()};
  std::shared_ptr<LoginLauncher> launcher_ = make_login_launcher("Larkspan", {"--minimized"});
};

TEST_F(LoginLauncherTest, WritesTheRunningProgramWithItsArguments) {
  ASSERT_TRUE(launcher_->enable());
  std::string program = fs::read_symlink("/proc/self/exe").string();
  // The program is the file /proc/self/exe links to, and the arguments given to
  // make_login_launcher follow it on the Exec line.
  EXPECT_NE(read_text(entry()).find("\nExec=" + program + " --minimized\n"), std::string::npos);
}

TEST_F(LoginLauncherTest, ADeletedEntryComesBackAtTheNextEnable) {
  ASSERT_TRUE(launcher_->enable());
  fs::remove(entry());
  // enable writes the entry again rather than relying on an earlier success.
  ASSERT_TRUE(launcher_->enable());
  EXPECT_TRUE(fs::exists(entry()));
}

TEST_F(LoginLauncherTest, ReportsFailureWhenTheFolderCannotBeMade) {
  // A plain file where the autostart folder belongs makes creating the folder fail.
  testing::write_text(config_.path() / "autostart", "a file, not a folder");
  EXPECT_FALSE(launcher_->enable());
}

}  // namespace
}  // namespace larkspan
