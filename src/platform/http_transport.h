#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace larkspan {

// One GET over HTTP/1.1 with TLS verification. Redirects are followed (at most ten) and only
// to https, so a redirect can never downgrade the transfer to plain text.
struct HttpRequest {
  std::string url;
  std::vector<std::string> headers;  // each "Name: value"
  // The body may hold at most this many bytes; the transfer fails as soon as more arrive.
  std::size_t body_limit = 0;
  // Called per received chunk with its length and the announced total length, when known.
  std::function<void(std::size_t chunk, std::optional<std::uint64_t> total)> on_chunk;
};

struct HttpResponse {
  long status = 0;
  std::string reason;
  // Content-Length of the final response when it is a plain decimal number.
  std::optional<std::uint64_t> content_length;
  std::vector<std::uint8_t> body;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Fails on a connection, TLS, redirect, time-limit or body-limit failure: no usable response.
  virtual Result<HttpResponse> get(const HttpRequest& request) = 0;
  // The text of `text` as an absolute URL in normal form; nothing when it is not one.
  virtual std::optional<std::string> normalize_url(std::string_view text) const = 0;
};

}  // namespace larkspan
