// The window-state file: what it reads is written back in a form that reads the same.
#include "fuzz/fuzz_input.h"
#include "platform/window_state/window_state.h"

using namespace larkspan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto states = read_window_states(fuzz::as_text(data, size));
  if (!states) return 0;
  fuzz::require(read_window_states(write_window_states(*states)) == states,
                "the written file reads back");
  return 0;
}
