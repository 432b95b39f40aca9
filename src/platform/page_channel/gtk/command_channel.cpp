/*
 * Receives page texts on the UI thread and has decide_page_call judge them. A dropped text only
 * writes a line to stderr and gets no reply. A rejected or admitted call is answered through a
 * shared PageReply. Admitted calls go to a named service or to the runtime's dispatcher. Either
 * may answer later from another thread, so reply_channel moves to the UI thread before sending.
 */
#include "platform/page_channel/gtk/command_channel.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_runtime.h"
#include "platform/gtk/ui_thread.h"
#include "platform/gtk/web_window.h"
#include "platform/page_channel/gtk/posted_text.h"
#include "platform/page_channel/page_call.h"

namespace larkspan {
namespace {

using nlohmann::json;

// The answer to one page call, sent once on the UI thread. The page scripts settle their
// promise from an envelope: {"ok":true,"value":...} or {"ok":false,"value":...}.
class PageReply {
 public:
  // Takes its own references to the reply and the context, so they outlive the signal handler that
  // delivered them; the destructor drops the reply reference.
  PageReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PageReply() { webkit_script_message_reply_unref(reply_); }
  PageReply(const PageReply&) = delete;
  PageReply& operator=(const PageReply&) = delete;

  void send(const CommandReply& answer) {
    assert_ui_thread();
    // Only the first answer reaches the page and later ones are ignored, which keeps CommandCall's
    // rule that only the first call of reply counts.
    if (sent_) return;
    sent_ = true;
    json envelope = {{"ok", answer.resolved}, {"value", answer.value}};
    // The replace handler turns invalid UTF-8 in strings into U+FFFD instead of throwing, so
    // dumping a value a service built does not fail.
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
  // Each copy of this function, and each task it posts, holds the shared_ptr, so the PageReply
  // lives until all of them are gone.
  return [page_reply](CommandReply answer) {
    if (on_ui_thread()) {
      page_reply->send(answer);
    } else {
      post_to_ui([page_reply, answer] { page_reply->send(answer); });
    }
  };
}

void write_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

// The address of the document the web view shows now; empty before the first load.
std::string shown_url(WebWindow& window) {
  const char* shown = webkit_web_view_get_uri(window.view());
  return shown == nullptr ? std::string() : std::string(shown);
}

// Hands an admitted call to its service or to the shell's dispatcher.
void run_admitted(GtkShellRuntime& runtime, WebWindow& window, PageCallOutcome& call,
                  const std::shared_ptr<PageReply>& page_reply) {
  const AppSetup& setup = runtime.app_setup();
  const ChannelDecision& decision = call.decision;
  // A service call gets the command name from the decision; a call to the shell's own dispatcher
  // keeps the key the page sent.
  bool to_service = decision.kind == ChannelDecision::Kind::to_service;
  CommandCall command{to_service ? decision.command : call.key, std::move(call.payload),
                      reply_channel(page_reply), window.label()};
  if (to_service) {
    ShellService* service = runtime.find_service(decision.service);
    // A missing service and a service that does not know the command get the same not-found
    // rejection.
    if (service == nullptr || !service->handle_command(decision.command, command)) {
      page_reply->send(CommandReply::reject(setup.not_found_text(decision.command)));
    }
  } else if (!runtime.dispatch(command)) {
    page_reply->send(CommandReply::reject(setup.not_found_text(call.key)));
  }
}

}  // namespace

void receive_page_call(GtkShellRuntime& runtime, WebWindow& window, JSCValue* value,
                       WebKitScriptMessageReply* reply) {
  assert_ui_thread();
  // A dropped message is not answered: the page scripts take the web view's automatic empty
  // reply for none.
  if (!jsc_value_is_string(value)) return write_line(kNotATextLine);
  const AppSetup& setup = runtime.app_setup();
  PageCallOutcome call =
      decide_page_call(PostedText(value), runtime.call_key(), shown_url(window), window.label(),
                       [&](const ChannelCall& channel_call) {
                         return setup.admit_call(channel_call, runtime.call_key());
                       });
  if (call.kind == PageCallOutcome::Kind::dropped) return write_line(call.text);
  auto page_reply = std::make_shared<PageReply>(reply, jsc_value_get_context(value));
  if (call.kind == PageCallOutcome::Kind::rejected) {
    return page_reply->send(CommandReply::reject(call.text));
  }
  run_admitted(runtime, window, call, page_reply);
}

}  // namespace larkspan
