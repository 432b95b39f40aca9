// A message posted by a page, which may be hostile. Through the channel's checks: a text that
// does not open with this run's key is dropped on its head alone, every line for the error stream
// is short, and arguments are read only for an admitted call. Then the readers: the head depends
// on the first line alone, and arguments that read as JSON read the same once written out.
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/page_channel/page_call.h"
#include "platform/page_channel/page_message.h"

using namespace larkspan;

namespace {

// The key the seeds carry.
constexpr std::string_view kRunKey = "abc";

// The input as a posted text, a byte counting as a code unit; notes what the channel reads.
class FuzzedMessage final : public PostedMessage {
 public:
  explicit FuzzedMessage(std::string_view text) : text_(text) {}

  std::size_t length() const override {
    reads.push_back("length");
    return text_.size();
  }
  std::string start(std::size_t units) const override {
    reads.push_back("start");
    return std::string(text_.substr(0, units));
  }
  std::string first_line(std::size_t units) const override {
    reads.push_back("first line");
    const std::string_view within = text_.substr(0, units);
    const std::size_t end = within.find('\n');
    return end == std::string_view::npos ? std::string() : std::string(within.substr(0, end + 1));
  }
  void read_after_first_line(const std::function<void(std::string_view)>& use) const override {
    reads.push_back("arguments");
    use(text_.substr(text_.find('\n') + 1));
  }

  mutable std::vector<std::string> reads;

 private:
  std::string_view text_;
};

void check_the_channel(std::string_view text) {
  const FuzzedMessage posted(text);
  bool asked = false;
  bool refused = false;
  const PageCallOutcome outcome = decide_page_call(
      posted, kRunKey, "http://localhost:1/", "main", [&](const ChannelCall& call) {
        asked = true;
        // The shell's own command is admitted, anything else refused.
        if (call.key == "set_reminders") {
          return ChannelDecision{ChannelDecision::Kind::to_dispatcher, "", "", ""};
        }
        refused = true;
        return ChannelDecision{ChannelDecision::Kind::refused, "refused", "", ""};
      });
  const std::string opening = R"({"k":")" + std::string(kRunKey) + '"';
  if (!text.starts_with(opening)) {
    fuzz::require(outcome.kind == PageCallOutcome::Kind::dropped && !asked,
                  "a text without this run's key is dropped before the access decision");
    fuzz::require(posted.reads == std::vector<std::string>{"start"},
                  "a text without this run's key is dropped on its head alone");
  }
  if (outcome.kind == PageCallOutcome::Kind::dropped) {
    fuzz::require(outcome.text.size() <= 512, "a dropped text's line is short");
  }
  const bool read_arguments = !posted.reads.empty() && posted.reads.back() == "arguments";
  fuzz::require(!read_arguments || asked, "arguments are read only after the access decision");
  fuzz::require(!refused || !read_arguments, "a refused call's arguments are not read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  check_the_channel(text);

  const auto head = read_page_head(text);
  const std::size_t line_end = text.find('\n');
  if (line_end == std::string_view::npos) {
    fuzz::require(!head, "a message without a line break has no head");
    return 0;
  }
  const std::string first_line(text.substr(0, line_end + 1));
  fuzz::require(read_page_head(first_line) == head, "the head is read from the first line alone");
  if (!head) return 0;

  const auto arguments = read_page_arguments(text.substr(line_end + 1), *head);
  if (!arguments || arguments->too_deep) return 0;
  const auto* value = std::get_if<nlohmann::json>(&arguments->payload);
  if (value == nullptr) return 0;
  const auto again = read_page_arguments(value->dump(), *head);
  fuzz::require(again && !again->too_deep && std::get<nlohmann::json>(again->payload) == *value,
                "arguments written out again read the same");
  return 0;
}
