#pragma once

#include <optional>
#include <string>

#include "platform/http_transport.h"

namespace larkspan {

// HttpTransport over libcurl. The product trusts the system's certificate store; tests hand
// in the one authority they made.
class CurlTransport final : public HttpTransport {
 public:
  struct Options {
    std::optional<std::string> trusted_ca_file;
  };

  explicit CurlTransport(Options options);

  std::variant<HttpResponse, HttpFailure> get(const HttpRequest& request) override;
  std::optional<std::string> normalize_url(std::string_view text) const override;

 private:
  Options options_;
};

}  // namespace larkspan
