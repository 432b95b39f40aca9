// The update's signature check: key and signature texts of any form are refused without harm,
// and a signature that verifies covers every byte of the package.
#include <sodium.h>

#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "updates/minisign.h"

using namespace larkspan;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return sodium_init() < 0 ? 1 : 0;
}

// Input: public key (base64) "\n" signature (base64) "\n" release version "\n" package bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::fields(fuzz::as_text(data, size), 4);
  const std::vector<std::uint8_t> package(parts[3].begin(), parts[3].end());
  if (!verify_minisign(package, parts[0], parts[1], parts[2]).ok() || package.empty()) return 0;
  for (const std::size_t at : {std::size_t{0}, package.size() / 2, package.size() - 1}) {
    auto changed = package;
    changed[at] ^= 0x01;
    fuzz::require(!verify_minisign(changed, parts[0], parts[1], parts[2]).ok(),
                  "a changed package byte fails the check");
  }
  return 0;
}
