// Verification of a 256 MiB package, side by side with the minisign tool on the same file.
#include <benchmark/benchmark.h>

#include "updates/minisign.h"
#include "updates/update_test_support.h"

namespace larkspan {
namespace {

// 256 << 20 = 268435456 bytes, i.e. 256 MiB.
constexpr std::size_t kPackageBytes = std::size_t{256} << 20;

struct SignedPackage {
  testing::TempFolder folder;
  // Declared after folder, so the key files land in an existing folder.
  testing::MinisignKey key{folder.path()};
  std::vector<std::uint8_t> bytes;
  std::string signature;

  SignedPackage() : bytes(kPackageBytes) {
    if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
    randombytes_buf(bytes.data(), bytes.size());
    testing::write_text(package(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    signature = key.sign(package(), "timestamp:1\tversion:0.2.3");
  }

  std::filesystem::path package() const { return folder / "package.msi"; }
};

const SignedPackage& signed_package() {
  // Built once on first use and shared by both benchmarks, so generating and signing 256 MiB
  // happens before either timing loop.
  static const SignedPackage package;
  return package;
}

void BM_VerifyOurs(benchmark::State& state) {
  const auto& package = signed_package();
  for (auto _ : state) {
    // The expected version "0.2.3" must match the trusted comment written at signing.
    const auto verified =
        verify_minisign(package.bytes, package.key.pubkey(), package.signature, "0.2.3");
    if (!verified) state.SkipWithError(verified.error().message.c_str());
  }
  // Total bytes over all iterations gives the reported throughput.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
}
// Real time is used because the tool variant spends its time in a child process.
BENCHMARK(BM_VerifyOurs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyMinisignTool(benchmark::State& state) {
  const auto& package = signed_package();
  const auto package_path = package.package().string();
  for (auto _ : state) {
    // Checks the ".minisig" file that sign left beside the package.
    if (testing::run_program({"minisign", "-V", "-q", "-p", package.key.public_file().string(),
                              "-x", package_path + ".minisig", "-m", package_path}) != 0) {
      state.SkipWithError("minisign -V failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageBytes));
}
BENCHMARK(BM_VerifyMinisignTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace larkspan
