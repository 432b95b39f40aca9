/*
 * Tests install_pending_update, the step run when the update tray item is chosen. It takes the
 * PendingUpdate from the shell, writes the package into a new folder under TMPDIR, recognises an
 * installer package, a plain executable or a zip archive by its bytes, and starts the installer
 * through the service's Launcher. The fixture builds the pending update from raw package bytes and
 * a launcher; InMemoryRuntime reports a process exit as a ProcessExit exception, which
 * choose_update turns into an exit code. Failing cases check that nothing runs, that the package
 * can be taken only once, and that written files are removed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <regex>
#include <thread>

#include "platform/launching/posix/posix_launcher.h"
#include "support/in_memory_runtime.h"
#include "support/scoped_environment.h"
#include "updates/pending_update.h"
#include "updates/update_fakes.h"
#include "updates/update_test_support.h"
#include "updates/zip_fixture.h"

namespace larkspan {
namespace {

namespace fs = std::filesystem;
using testing::InMemoryRuntime;
using testing::make_zip;

// Two package contents told apart by their leading bytes; the rest of each is filler.
const std::string kMsiBytes = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "msi";
const std::string kExeBytes = "MZ\x90 nsis installer";

class InstallPendingUpdate : public ::testing::Test {
 protected:
  // The temp root does not exist until created here; the install makes its update folder inside
  // it.
  void SetUp() override { fs::create_directories(temp_root_); }

  // Registers a PendingUpdate for 0.2.3 over current 0.2.2 holding the given bytes; the service
  // carries the launcher and the runtime's process arguments, which reach the installer as launch
  // arguments.
  void make_pending(const std::string& package, std::shared_ptr<Launcher> launcher) {
    UpdateService service{
        UpdateSettings{{"https://releases.test/latest.json"}, "key", InstallMode::Passive, {}},
        UpdateIdentity{"0.2.2"},
        SemanticVersion::parse("0.2.2").value(),
        "Larkspan",
        runtime_->process_args(),
        nullptr,
        std::move(launcher)};
    UpdateRelease release{"0.2.3", "0.2.2", {}, {}, "https://f.test/p", "sig", service};
    shell_.register_state(std::make_shared<PendingUpdate>(
        std::move(release), std::vector<std::uint8_t>(package.begin(), package.end())));
  }

  // Chooses the tray item; the exit code when the process would have ended.
  std::optional<int> choose_update() {
    try {
      install_pending_update(shell_);
    } catch (const InMemoryRuntime::ProcessExit& exit) {
      return exit.code;
    }
    // No exit: the install failed or found nothing, and the app runs on.
    return std::nullopt;
  }

  // Each entry under the temp root is one update folder made by an install.
  std::vector<fs::path> update_folders() const {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(temp_root_)) folders.push_back(entry.path());
    return folders;
  }

  testing::TempFolder folder_;
  // A user whose name has a blank: the path has to reach msiexec as one argument.
  const fs::path temp_root_ = folder_ / "Ann Lee";
  // TMPDIR places the update folder under the temp root; SYSTEMROOT is where msiexec is looked up.
  testing::ScopedEnvironment temp_variable_{"TMPDIR", temp_root_.string()};
  testing::ScopedEnvironment system_root_{"SYSTEMROOT", "C:\\Windows"};
  // The first argument is the program; the rest, here --minimized, are handed on to the relaunched
  // app.
  std::shared_ptr<InMemoryRuntime> runtime_ = std::make_shared<InMemoryRuntime>(
      std::vector<std::string>{"/usr/bin/larkspan", "--minimized"});
  ShellHandle shell_{runtime_};
  std::shared_ptr<testing::RecordingLauncher> launcher_ =
      std::make_shared<testing::RecordingLauncher>();
};

TEST_F(InstallPendingUpdate, MsiPackageStartsMsiexecAndExitsWithZero) {
  make_pending(kMsiBytes, launcher_);
  EXPECT_EQ(choose_update(), 0);

  const auto folders = update_folders();
  ASSERT_EQ(folders.size(), 1u);
  // The folder name is the product, the version and six random letters or digits; mode 0700 keeps
  // it to its owner.
  EXPECT_TRUE(std::regex_match(folders[0].filename().string(),
                               std::regex("Larkspan-0\\.2\\.3-updater-[A-Za-z0-9]{6}")));
  struct stat info {};
  ASSERT_EQ(stat(folders[0].c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const auto installer = folders[0] / "Larkspan-0.2.3-installer.msi";
  EXPECT_EQ(testing::read_text(installer), kMsiBytes);

  EXPECT_EQ(runtime_->calls(), std::vector<std::string>{"prepare_exit"});
  ASSERT_EQ(launcher_->started.size(), 1u);
  EXPECT_EQ(launcher_->started[0].program, "C:\\Windows\\System32\\msiexec.exe");
  // The installer path is quoted because its folder name holds a blank, and LAUNCHAPPARGS carries
  // the arguments after the program name.
  EXPECT_EQ(launcher_->started[0].parameters,
            "/i \"" + installer.string() +
                "\" /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"--minimized\"");
}

TEST_F(InstallPendingUpdate, ExecutablePackageIsStartedItself) {
  // With SYSTEMROOT unset the executable still starts, since this kind does not go through
  // msiexec.
  system_root_.set(std::nullopt);
  make_pending(kExeBytes, launcher_);
  EXPECT_EQ(choose_update(), 0);
  ASSERT_EQ(launcher_->started.size(), 1u);
  EXPECT_EQ(fs::path(launcher_->started[0].program).filename(), "Larkspan-0.2.3-installer.exe");
  EXPECT_EQ(testing::read_text(launcher_->started[0].program), kExeBytes);
  // An executable gets these switches, and the app's arguments follow /ARGS.
  EXPECT_EQ(launcher_->started[0].parameters, "/P /UPDATE /R /ARGS --minimized");
}

// Only the top-level msi is started; files in sub-folders are unpacked too but left alone.
TEST_F(InstallPendingUpdate, ZipPackageIsUnpackedAndItsTopLevelMsiInstalled) {
  make_pending(make_zip(folder_.path(), {{"README.txt", "read me"},
                                         {"tools/helper.exe", kExeBytes},
                                         {"Larkspan_0.2.3_x64_en-US.msi", kMsiBytes}}),
               launcher_);
  EXPECT_EQ(choose_update(), 0);
  ASSERT_EQ(launcher_->started.size(), 1u);
  const auto folder = update_folders().at(0);
  const auto msi = folder / "Larkspan_0.2.3_x64_en-US.msi";
  EXPECT_EQ(testing::read_text(msi), kMsiBytes);
  EXPECT_EQ(testing::read_text(folder / "tools" / "helper.exe"), kExeBytes);
  EXPECT_THAT(launcher_->started[0].parameters,
              ::testing::StartsWith("/i \"" + msi.string() + "\""));
}

// Each case fails before anything runs: unknown bytes, a one-byte package, zip entries that leave
// the folder or are absolute, a zip with no top-level installer, and installers with upper-case
// extensions.
TEST_F(InstallPendingUpdate, FailuresBeforeTheCleanupLeaveTheShellUnchanged) {
  const struct {
    const char* name;
    std::string package;
  } cases[] = {
      {"unknown_kind", "#!/bin/sh\n"},
      {"too_short", "M"},
      {"zip_entry_leaves_folder",
       make_zip(folder_.path(), {{"../escaped.msi", kMsiBytes}, {"a.msi", kMsiBytes}})},
      {"zip_absolute_entry", make_zip(folder_.path(), {{"/abs.msi", kMsiBytes}})},
      {"zip_without_installer", make_zip(folder_.path(), {{"sub/a.msi", kMsiBytes}})},
      {"zip_upper_case_extensions",
       make_zip(folder_.path(), {{"SETUP.MSI", kMsiBytes}, {"Setup.Exe", kExeBytes}})},
  };
  for (const auto& c : cases) {
    // A fresh runtime and shell per case, so calls and state start empty; the launcher is shared,
    // so started must stay empty across all cases.
    runtime_ = std::make_shared<InMemoryRuntime>();
    shell_ = ShellHandle(runtime_);
    make_pending(c.package, launcher_);
    EXPECT_EQ(choose_update(), std::nullopt) << c.name;
    EXPECT_TRUE(runtime_->calls().empty()) << c.name;
    EXPECT_TRUE(launcher_->started.empty()) << c.name;
    // The failed attempt already took the package, so a second take returns nothing.
    EXPECT_FALSE(shell_.find_state<PendingUpdate>()->take()) << c.name << ": taken once";
  }
  // The escaping entries were never written outside the update folder.
  EXPECT_FALSE(fs::exists(temp_root_ / "escaped.msi"));
  EXPECT_FALSE(fs::exists(folder_ / "abs.msi"));
}

// A refused archive fails the install before the cleanup, and leaves nothing of it on disk.
TEST_F(InstallPendingUpdate, ArchiveWithASymbolicLinkFailsBeforeTheCleanup) {
  make_pending(make_zip(folder_.path(), {{"a.msi", kMsiBytes}, {"b.msi", "/etc/passwd", true}}),
               launcher_);
  EXPECT_EQ(choose_update(), std::nullopt);
  EXPECT_TRUE(runtime_->calls().empty());
  EXPECT_TRUE(launcher_->started.empty());
  // The update folder remains, but empty.
  EXPECT_TRUE(fs::is_empty(update_folders().at(0)));
}

TEST_F(InstallPendingUpdate, FailedStartDeletesTheWrittenInstallerAndRunsOn) {
  launcher_->starts = false;
  make_pending(kMsiBytes, launcher_);
  EXPECT_EQ(choose_update(), std::nullopt);
  // prepare_exit was called, yet the process did not exit when the start failed.
  EXPECT_EQ(runtime_->calls(), std::vector<std::string>{"prepare_exit"});
  const auto folder = update_folders().at(0);
  // The installer written for the start has been deleted.
  EXPECT_TRUE(fs::is_empty(folder));

  // The package is gone after the first try, so the launcher is not called again.
  EXPECT_EQ(choose_update(), std::nullopt) << "a second choice does nothing";
  EXPECT_EQ(launcher_->started.size(), 1u);
}

TEST_F(InstallPendingUpdate, NothingPendingDoesNothing) {
  // With no PendingUpdate registered, the call returns and touches nothing.
  EXPECT_EQ(choose_update(), std::nullopt);
  EXPECT_TRUE(runtime_->calls().empty());
}

// The real launcher starts a stand-in msiexec that records its arguments; the process that
// chose the update ends with status 0.
TEST_F(InstallPendingUpdate, RealStartReachesMsiexecUnderSystemRoot) {
  const auto system_root = folder_ / "Windows";
  const auto record = folder_ / "msiexec-arguments";
  fs::create_directories(system_root / "System32");
  const auto msiexec = system_root / "System32" / "msiexec.exe";
  // A shell script named msiexec.exe under a made-up system root writes its arguments one per
  // line; writing to .part and then renaming makes the record appear whole.
  testing::write_text(msiexec, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() +
                                   ".part' && mv '" + record.string() + ".part' '" +
                                   record.string() + "'\n");
  // owner_all makes the script executable for PosixLauncher.
  fs::permissions(msiexec, fs::perms::owner_all);
  system_root_.set(system_root.string());
  make_pending(kMsiBytes, std::make_shared<PosixLauncher>());

  // Forks so that the ProcessExit code becomes the child's real exit status; exit code 3 marks a
  // return without any exit.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      install_pending_update(shell_);
    } catch (const InMemoryRuntime::ProcessExit& exit) {
      _exit(exit.code);
    }
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The launched script may still be running after the child exits, so the record is polled for up
  // to ten seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto installer = update_folders().at(0) / "Larkspan-0.2.3-installer.msi";
  // Each argument arrives whole: the installer path with its blank is one line, and the quotes
  // around the LAUNCHAPPARGS value are gone.
  EXPECT_EQ(testing::read_text(record), "/i\n" + installer.string() +
                                            "\n/passive\n/promptrestart\nAUTOLAUNCHAPP=True\n"
                                            "LAUNCHAPPARGS=--minimized\n");
}

}  // namespace
}  // namespace larkspan
