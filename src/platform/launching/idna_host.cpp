#include "platform/launching/idna_host.h"

#include <unicode/uidna.h>

#include <cstdint>
#include <memory>

namespace larkspan {
namespace {

struct IdnaClose {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// The converter is immutable once made, and ICU allows its use from any thread.
const UIDNA* converter() {
  static const std::unique_ptr<UIDNA, IdnaClose> idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UIDNA, IdnaClose> made(uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                                               UIDNA_NONTRANSITIONAL_TO_ASCII |
                                                               UIDNA_NONTRANSITIONAL_TO_UNICODE,
                                                           &status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return idna.get();
}

// What an address reader lets pass: it checks neither hyphens nor DNS lengths.
constexpr uint32_t kToleratedErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

}  // namespace

std::optional<std::string> idna_host_to_ascii(std::string_view host) {
  const UIDNA* idna = converter();
  if (idna == nullptr || host.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
  const auto length = static_cast<int32_t>(host.size());
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  // Measured first: the ASCII form may be longer or shorter than the name as written.
  const int32_t needed =
      uidna_nameToASCII_UTF8(idna, host.data(), length, nullptr, 0, &info, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::string ascii(static_cast<std::size_t>(needed), '\0');
  info = UIDNA_INFO_INITIALIZER;
  status = U_ZERO_ERROR;
  uidna_nameToASCII_UTF8(idna, host.data(), length, ascii.data(), needed, &info, &status);
  if (U_FAILURE(status) || (info.errors & ~kToleratedErrors) != 0) return std::nullopt;
  return ascii;
}

}  // namespace larkspan
