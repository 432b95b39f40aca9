/*
 * Times the access decision against an authority built from the permission manifests and a grant
 * table for the server host. The authority is built once in a function-local static, so
 * construction stays outside the timed loops. Two benchmarks time decide_access alone, for an
 * admitted and a refused key. BM_AdmitCall times admit_call, which also reads the caller URL.
 */
#include <benchmark/benchmark.h>

#include "access/command_authority.h"

namespace larkspan {
namespace {

const CommandAuthority& authority() {
  static const CommandAuthority instance(build_permission_manifests(),
                                         build_grant_table("app.vantorel.in"));
  return instance;
}

// The caller is classified once, before the loop, so only the decision is timed; DoNotOptimize
// keeps the result from being discarded.
void decide(benchmark::State& state, std::string_view key) {
  const auto origin = classify_caller("https://app.vantorel.in/app");
  for (auto _ : state) {
    benchmark::DoNotOptimize(decide_access(authority(), key, "main", "main", origin));
  }
}

void BM_DecideAccessAdmitted(benchmark::State& state) {
  decide(state, "plugin:window|set_focus");
}
void BM_DecideAccessRefused(benchmark::State& state) {
  decide(state, "plugin:window|close");
}
// The whole channel step, from the caller's URL text to the admission.
void BM_AdmitCall(benchmark::State& state) {
  constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";
  const CommandCallInfo call{"set_reminders", kKey, "https://app.vantorel.in", "main", "main"};
  for (auto _ : state) benchmark::DoNotOptimize(admit_call(authority(), call, kKey));
}

BENCHMARK(BM_DecideAccessAdmitted);
BENCHMARK(BM_DecideAccessRefused);
BENCHMARK(BM_AdmitCall);

}  // namespace
}  // namespace larkspan
