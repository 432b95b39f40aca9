// The installer's parameter text, split as the Windows runtime does: the arguments, quoted
// back into one text, split into the same arguments.
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/launching/windows_command_line.h"

using namespace larkspan;

namespace {

// Quotes one argument so that the Windows rules read it back: inside quotes, backslashes are
// doubled only where a quote follows them.
std::string quoted(const std::string& argument) {
  std::string out = "\"";
  std::size_t slashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, '\\');
  out += '"';
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> arguments = split_windows_command_line(fuzz::as_text(data, size));
  std::string joined;
  for (const auto& argument : arguments) {
    if (!joined.empty()) joined += ' ';
    joined += quoted(argument);
  }
  fuzz::require(split_windows_command_line(joined) == arguments, "quoted arguments split the same");
  return 0;
}
