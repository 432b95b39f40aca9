#include "platform/page_channel/gtk/command_channel.h"

#include <cstdio>
#include <memory>

#include "base/utf8.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/gtk_runtime.h"
#include "platform/gtk/ui_thread.h"
#include "platform/gtk/web_window.h"
#include "platform/page_channel/caller_url.h"

namespace larkspan {
namespace {

using nlohmann::json;

std::optional<std::vector<std::uint8_t>> byte_body(const json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (const auto& element : value) {
    if (!element.is_number_unsigned() || element.get<std::uint64_t>() > 255) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(element.get<std::uint64_t>()));
  }
  return bytes;
}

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

std::string message_text(JSCValue* value) {
  if (!jsc_value_is_string(value)) return {};
  char* text = jsc_value_to_string(value);
  std::string result = text == nullptr ? std::string() : std::string(text);
  g_free(text);
  return result;
}

// The address of the document the web view shows now; empty before the first load.
std::string shown_url(WebWindow& window) {
  const char* shown = webkit_web_view_get_uri(window.view());
  return shown == nullptr ? std::string() : std::string(shown);
}

}  // namespace

std::optional<PageMessage> parse_page_message(std::string_view text) {
  // The top-level message is level 0 and its arguments level 1. Containers past the limit are
  // left out of the parsed value rather than built.
  bool too_deep = false;
  auto depth_guard = [&too_deep](int depth, json::parse_event_t event, json&) {
    bool opens =
        event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (!opens || depth <= kMaxArgumentDepth) return true;
    too_deep = true;
    return false;
  };
  json message =
      json::parse(replace_lone_surrogate_escapes(replace_invalid_utf8(text)), depth_guard, false);
  if (!message.is_object()) return std::nullopt;
  auto text_member = [&](const char* name) -> const std::string* {
    auto it = message.find(name);
    return it != message.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  const std::string* call_key = text_member("k");
  const std::string* key = text_member("c");
  const std::string* page_url = text_member("u");
  if (call_key == nullptr || key == nullptr || page_url == nullptr) return std::nullopt;
  PageMessage result{*call_key, *key, *page_url, json(), too_deep};
  if (too_deep) return result;
  if (auto bytes = message.find("b"); bytes != message.end()) {
    auto body = byte_body(*bytes);
    if (!body) return std::nullopt;
    result.payload = std::move(*body);
  } else if (auto args = message.find("a"); args != message.end()) {
    result.payload = std::move(*args);
  }
  return result;
}

std::string too_deep_text(std::string_view key) {
  return "invalid args for command `" + std::string(key) + "`: nested deeper than " +
         std::to_string(kMaxArgumentDepth) + " levels";
}

void receive_page_call(GtkShellRuntime& runtime, WebWindow& window, JSCValue* value,
                       WebKitScriptMessageReply* reply) {
  assert_ui_thread();
  auto parsed = parse_page_message(message_text(value));
  if (!parsed) {
    // Not a call of the page scripts, so it cannot carry this run's key: left unanswered.
    std::fputs("command call dropped: the message is not a page call\n", stderr);
    return;
  }
  PageMessage& message = *parsed;
  ChannelCall call{message.key, message.call_key, caller_url(shown_url(window), message.page_url),
                   window.label(), window.label()};
  const AppSetup& setup = runtime.app_setup();
  ChannelDecision decision = setup.admit_call(call, runtime.call_key());
  if (decision.kind == ChannelDecision::Kind::dropped) {
    // Not answered: the page scripts take the web view's automatic empty reply for none.
    std::fputs((decision.text + "\n").c_str(), stderr);
    return;
  }
  auto page_reply = std::make_shared<PageReply>(reply, jsc_value_get_context(value));
  if (decision.kind == ChannelDecision::Kind::refused) {
    page_reply->send(CommandReply::reject(decision.text));
    return;
  }
  if (message.too_deep) {
    page_reply->send(CommandReply::reject(too_deep_text(message.key)));
    return;
  }
  bool to_service = decision.kind == ChannelDecision::Kind::to_service;
  CommandCall command{to_service ? decision.command : message.key, std::move(message.payload),
                      reply_channel(page_reply), window.label()};
  if (to_service) {
    ShellService* service = runtime.find_service(decision.service);
    if (service == nullptr || !service->handle_command(decision.command, command)) {
      page_reply->send(CommandReply::reject(setup.not_found_text(decision.command)));
    }
  } else if (!runtime.dispatch(command)) {
    page_reply->send(CommandReply::reject(setup.not_found_text(message.key)));
  }
}

}  // namespace larkspan
