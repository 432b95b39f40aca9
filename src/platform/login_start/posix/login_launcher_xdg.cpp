// Start at login through an XDG autostart entry in the user's configuration folder.

#include <filesystem>
#include <system_error>

#include "platform/durable_file.h"
#include "platform/login_start/desktop_entry.h"
#include "platform/login_start/login_launcher.h"
#include "platform/xdg_base_folder.h"

namespace larkspan {
namespace {

// Holds the entry name, the launch arguments and the program path read in setup. Each enable
// writes `<entry_name>.desktop` into the autostart folder of the user's configuration folder.
class XdgLoginLauncher final : public LoginLauncher {
 public:
  XdgLoginLauncher(std::string entry_name, std::vector<std::string> launch_args)
      : entry_name_(std::move(entry_name)), launch_args_(std::move(launch_args)) {}

  Result<void> setup(const ShellHandle&) override {
    std::error_code error;
    // On Linux, /proc/self/exe links to the running executable. setup must run before enable;
    // otherwise program_ is empty and the Exec line starts with `""`.
    program_ = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) return Error{"cannot determine the program's path: " + error.message()};
    return {};
  }

  // Written again at every call, so a deleted entry comes back and follows the program's path.
  Result<void> enable() override {
    auto home = xdg_base_folder("XDG_CONFIG_HOME", ".config");
    // An empty result from xdg_base_folder means no configuration folder could be found, so
    // nothing is written.
    if (!home) return Error{"the user's configuration folder cannot be resolved"};
    auto folder = *home / "autostart";
    std::error_code error;
    // Existing folders are not an error, so repeated enables pass this step.
    std::filesystem::create_directories(folder, error);
    if (error) return Error{folder.string() + ": " + error.message()};
    // The entry name becomes the file name as given.
    const auto entry = folder / (entry_name_ + ".desktop");
    Result<void> written =
        write_file_durably(entry, autostart_entry(entry_name_, program_, launch_args_));
    // The error message is prefixed with the entry's path, so it shows which file failed.
    if (!written) return Error{entry.string() + ": " + written.error().message};
    return {};
  }

 private:
  std::string entry_name_;
  std::vector<std::string> launch_args_;
  // Filled by setup; empty until then.
  std::string program_;
};

}  // namespace

// The XDG implementation is the one returned; the caller keeps it as a shared ShellService.
std::shared_ptr<LoginLauncher> make_login_launcher(std::string entry_name,
                                                   std::vector<std::string> launch_args) {
  return std::make_shared<XdgLoginLauncher>(std::move(entry_name), std::move(launch_args));
}

}  // namespace larkspan
