#pragma once

#include <chrono>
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
    // A server that accepts and then stays silent must not hold the caller for ever: the
    // connection, TLS included, has to be made within the first limit, and a transfer that
    // moves less than one byte a second for the whole second one fails.
    std::chrono::seconds connect_time_limit{30};
    std::chrono::seconds stall_time_limit{60};
  };

  explicit CurlTransport(Options options);

  Result<HttpResponse> get(const HttpRequest& request) override;
  std::optional<std::string> normalize_url(std::string_view text) const override;

 private:
  Options options_;
};

}  // namespace larkspan
