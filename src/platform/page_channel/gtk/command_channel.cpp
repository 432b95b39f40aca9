#include "platform/page_channel/gtk/command_channel.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_runtime.h"
#include "platform/gtk/ui_thread.h"
#include "platform/gtk/web_window.h"
#include "platform/page_channel/caller_url.h"
#include "platform/page_channel/gtk/posted_text.h"
#include "platform/page_channel/page_message.h"

namespace larkspan {
namespace {

using nlohmann::json;

// The answer to one page call, sent once on the UI thread. The page scripts settle their
// promise from an envelope: {"ok":true,"value":...} or {"ok":false,"value":...}.
class PageReply {
 public:
  PageReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PageReply() { webkit_script_message_reply_unref(reply_); }
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;

  void send(const CommandReply& answer) {
    assert_ui_thread();
    if (sent_) return;
    sent_ = true;
    json envelope = {{"ok", answer.resolved}, {"value", answer.value}};
    std::string text = envelope.dump(-1, ' ', false, json::error_handler_t::replace);
    GObjectPtr<JSCValue> value(jsc_value_new_string(context_.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

 private:
  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> context_;
  bool sent_ = false;
};

std::function<void(CommandReply)> reply_channel(std::shared_ptr<PageReply> page_reply) {
  return [page_reply](CommandReply answer) {
    if (on_ui_thread()) {
      page_reply->send(answer);
    } else {
      post_to_ui([page_reply, answer] { page_reply->send(answer); });
    }
  };
}

void drop_as_no_call() {
  // Not a call of the page scripts, so it cannot carry this run's key: left unanswered.
  std::fputs("command call dropped: the message is not a page call\n", stderr);
}

// The address of the document the web view shows now; empty before the first load.
std::string shown_url(WebWindow& window) {
  const char* shown = webkit_web_view_get_uri(window.view());
  return shown == nullptr ? std::string() : std::string(shown);
}

// Hands an admitted call to its service or to the shell's dispatcher.
void run_admitted(GtkShellRuntime& runtime, WebWindow& window, const ChannelDecision& decision,
                  const PageHead& head, CommandPayload payload,
                  const std::shared_ptr<PageReply>& page_reply) {
  const AppSetup& setup = runtime.app_setup();
  bool to_service = decision.kind == ChannelDecision::Kind::to_service;
  CommandCall command{to_service ? decision.command : head.key, std::move(payload),
                      reply_channel(page_reply), window.label()};
  if (to_service) {
    ShellService* service = runtime.find_service(decision.service);
    if (service == nullptr || !service->handle_command(decision.command, command)) {
      page_reply->send(CommandReply::reject(setup.not_found_text(decision.command)));
    }
  } else if (!runtime.dispatch(command)) {
    page_reply->send(CommandReply::reject(setup.not_found_text(head.key)));
  }
}

}  // namespace

void receive_page_call(GtkShellRuntime& runtime, WebWindow& window, JSCValue* value,
                       WebKitScriptMessageReply* reply) {
  assert_ui_thread();
  if (!jsc_value_is_string(value)) return drop_as_no_call();
  PostedText text(value);
  bool too_long = text.length() > kMaxPageMessageLength;
  std::optional<PageHead> head = read_page_head(text.head().view());
  if (!head) return drop_as_no_call();
  ChannelCall call{head->key, head->call_key, caller_url(shown_url(window), head->page_url),
                   window.label(), window.label()};
  const AppSetup& setup = runtime.app_setup();
  ChannelDecision decision = setup.admit_call(call, runtime.call_key());
  if (decision.kind == ChannelDecision::Kind::dropped) {
    // Not answered: the page scripts take the web view's automatic empty reply for none.
    std::fputs((decision.text + "\n").c_str(), stderr);
    return;
  }
  auto page_reply = std::make_shared<PageReply>(reply, jsc_value_get_context(value));
  if (too_long) return page_reply->send(CommandReply::reject(too_long_text(head->key)));
  if (decision.kind == ChannelDecision::Kind::refused) {
    return page_reply->send(CommandReply::reject(decision.text));
  }
  std::optional<PageArguments> arguments = read_page_arguments(text.after_head().view(), *head);
  if (!arguments) return drop_as_no_call();
  if (arguments->too_deep) {
    return page_reply->send(CommandReply::reject(too_deep_text(head->key)));
  }
  run_admitted(runtime, window, decision, *head, std::move(arguments->payload), page_reply);
}

}  // namespace larkspan
