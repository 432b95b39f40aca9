#include <gio/gio.h>

#include "platform/launching/external_opener.h"
#include "platform/launching/link_policy.h"
#include "platform/page_channel/command_args.h"

namespace larkspan {
namespace {

// "plugin:shell|open": hands a web or mail address, written as the link policy says, to the
// desktop's default handler for its scheme, never to a shell. Local files, other schemes and a
// chosen program are refused. A link a page opens in a new window arrives here too, so both
// roads follow one rule.
class ExternalOpener final : public ShellService {
 public:
  std::string_view name() const override { return "shell"; }
  bool handle_command(std::string_view command, CommandCall& call) override {
    if (command != "open") return false;
    auto address = text_arg(call, "path");
    const nlohmann::json* with = command_arg(call, "with");
    if (!address) {
      call.reply(invalid_arg(command, "path"));
      return true;
    }
    if (with != nullptr && !with->is_null()) {
      call.reply(CommandReply::reject("this address may not be opened"));
      return true;
    }
    auto openable = openable_address(*address);
    call.reply(openable ? open(openable.value()) : CommandReply::reject(openable.error().message));
    return true;
  }

 private:
  static CommandReply open(const std::string& address) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
      return CommandReply::resolve(nullptr);
    }
    CommandReply failed = CommandReply::reject(error->message);
    g_error_free(error);
    return failed;
  }
};

}  // namespace

std::shared_ptr<ShellService> make_external_opener() {
  return std::make_shared<ExternalOpener>();
}

}  // namespace larkspan
