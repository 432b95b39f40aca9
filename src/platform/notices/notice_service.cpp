/*
 * Answers a page's "notification" commands. Permission queries are always answered as granted. A
 * notify call reads a string title and an optional string body from its options and passes the
 * result to the shell handle as a page notice, so the page notice bounds apply to it.
 */
#include "platform/notices/notice_service.h"
#include "platform/page_channel/command_args.h"

namespace larkspan {
namespace {

// "plugin:notification|...": a page's web notifications become desktop notices; showing them
// needs no permission of the user here, so permission is always granted.
class NoticeService final : public ShellService {
 public:
  std::string_view name() const override { return "notification"; }
  // The handle is kept for notify, so setup must run before any notify command.
  Result<void> setup(const ShellHandle& handle) override {
    handle_ = handle;
    return {};
  }
  bool handle_command(std::string_view command, CommandCall& call) override {
    if (command == "is_permission_granted") {
      call.reply(CommandReply::resolve(true));
    } else if (command == "request_permission" || command == "permission_state") {
      call.reply(CommandReply::resolve("granted"));
    } else if (command == "notify") {
      notify(call);
    } else {
      // False tells the caller the command is not this service's.
      return false;
    }
    return true;
  }

 private:
  void notify(CommandCall& call) {
    const nlohmann::json* options = command_arg(call, "options");
    // A missing or non-object options argument, or a title that is missing or not a string, gets
    // an invalid-argument reply, and nothing is shown.
    if (options == nullptr || !options->is_object() || !options->contains("title") ||
        !(*options)["title"].is_string()) {
      call.reply(invalid_arg(call.command, "options"));
      return;
    }
    DesktopNotice notice{(*options)["title"].get<std::string>(), "", NoticeSource::page};
    // A body that is missing or not a string leaves the body empty.
    if (auto body = options->find("body"); body != options->end() && body->is_string()) {
      notice.body = body->get<std::string>();
    }
    (*handle_)->show_notice(std::move(notice));
    // The reply comes at once; it does not wait for the notice to be displayed.
    call.reply(CommandReply::resolve(nullptr));
  }

  // Empty until setup gives the handle.
  std::optional<ShellHandle> handle_;
};

}  // namespace

std::shared_ptr<ShellService> make_notice_service() {
  return std::make_shared<NoticeService>();
}

}  // namespace larkspan
