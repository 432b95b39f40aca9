#include <benchmark/benchmark.h>

#include <string>

#include "platform/window_state/window_state.h"

namespace larkspan {
namespace {

// Saving must stay linear in the number of labels, however many a file brought in.
void BM_WriteWindowStates(benchmark::State& state) {
  WindowStates states;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    states.emplace("window-" + std::to_string(i), WindowRecord{1280, 832, 10, 20, 0, 0});
  }
  for (auto _ : state) benchmark::DoNotOptimize(write_window_states(states));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteWindowStates)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
}  // namespace larkspan
