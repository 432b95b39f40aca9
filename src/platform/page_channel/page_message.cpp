#include "platform/page_channel/page_message.h"

#include <utility>

#include "base/base64.h"
#include "base/utf8.h"
#include "platform/page_channel/command_args.h"

namespace larkspan {
namespace {

using nlohmann::json;

// `text` itself, or a repaired copy in `repaired` when it holds ill-formed UTF-8 or may hold
// escapes of lone surrogates: large arguments are then not copied for nothing.
std::string_view well_formed(std::string_view text, std::string& repaired) {
  bool surrogate_escapes =
      text.find("\\ud") != std::string_view::npos || text.find("\\uD") != std::string_view::npos;
  if (!surrogate_escapes && is_valid_utf8(text)) return text;
  repaired = replace_lone_surrogate_escapes(replace_invalid_utf8(text));
  return repaired;
}

// Reads the first line of a message event by event and stops at the first thing the page
// scripts do not write there, so a forged line of any length builds nothing but its strings.
class HeadReader final : public nlohmann::json_sax<json> {
 public:
  explicit HeadReader(PageHead& head) : head_(head) {}

  bool complete() const { return seen_k_ && seen_c_ && seen_u_; }

  bool start_object(std::size_t) override { return !std::exchange(opened_, true); }
  bool end_object() override { return true; }
  bool key(string_t& name) override {
    text_ = nullptr;
    flag_ = nullptr;
    if (name == "k") return take(seen_k_, head_.call_key);
    if (name == "c") return take(seen_c_, head_.key);
    if (name == "u") return take(seen_u_, head_.page_url);
    if (name == "b" && !seen_b_) {
      seen_b_ = true;
      flag_ = &head_.byte_body;
      return true;
    }
    return false;
  }
  bool string(string_t& value) override {
    if (text_ == nullptr) return false;
    *text_ = std::move(value);
    return true;
  }
  bool boolean(bool value) override {
    if (flag_ == nullptr) return false;
    *flag_ = value;
    return true;
  }
  bool null() override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool take(bool& seen, std::string& slot) {
    if (seen) return false;
    seen = true;
    text_ = &slot;
    return true;
  }

  PageHead& head_;
  bool opened_ = false;
  bool seen_k_ = false;
  bool seen_c_ = false;
  bool seen_u_ = false;
  bool seen_b_ = false;
  std::string* text_ = nullptr;
  bool* flag_ = nullptr;
};

std::optional<PageArguments> json_arguments(std::string_view text) {
  // The arguments are the first level. Containers past the limit are left out of the parsed
  // value rather than built.
  bool too_deep = false;
  auto depth_guard = [&too_deep](int depth, json::parse_event_t event, json&) {
    bool opens =
        event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
    if (!opens || depth < kMaxArgumentDepth) return true;
    too_deep = true;
    return false;
  };
  std::string repaired;
  json value = json::parse(well_formed(text, repaired), depth_guard, false);
  if (value.is_discarded()) return std::nullopt;
  if (too_deep) return PageArguments{json(), true};
  return PageArguments{std::move(value), false};
}

}  // namespace

std::optional<PageHead> read_page_head(std::string_view text) {
  std::size_t line_end = text.find('\n');
  if (line_end == std::string_view::npos) return std::nullopt;
  PageHead head;
  HeadReader reader(head);
  std::string repaired;
  if (!json::sax_parse(well_formed(text.substr(0, line_end), repaired), &reader) ||
      !reader.complete()) {
    return std::nullopt;
  }
  return head;
}

std::optional<PageArguments> read_page_arguments(std::string_view text, const PageHead& head) {
  if (!head.byte_body) return json_arguments(text);
  auto bytes = decode_base64(text);
  if (!bytes) return std::nullopt;
  return PageArguments{std::move(*bytes), false};
}

std::string too_deep_text(std::string_view key) {
  return invalid_args_text(key, {},
                           "nested deeper than " + std::to_string(kMaxArgumentDepth) + " levels");
}

std::string too_long_text(std::string_view key) {
  return invalid_args_text(
      key, {}, "the call is longer than " + std::to_string(kMaxPageMessageLength) + " characters");
}

}  // namespace larkspan
