/*
 * Performs HTTPS GET requests through libcurl's easy interface, with a fresh handle per request.
 * get sets the transfer's rules through EasyOptions, so an option libcurl refuses fails the
 * request before anything is sent. Two callbacks share one Transfer: on_header takes each
 * response's status reason and Content-Length, and on_body appends the body up to the request's
 * limit and reports progress. normalize_url hands text to libcurl's URL parser and returns the URL
 * it rebuilds.
 */
#include "platform/curl/curl_transport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <utility>

#include "platform/curl/easy_options.h"

namespace larkspan {
namespace {

// A chain longer than this fails the transfer with libcurl's error text.
constexpr long kMaxRedirects = 10;
// Below this rate for the whole stall time limit, a transfer counts as stalled.
constexpr long kStallBytesPerSecond = 1;

// These deleters let unique_ptr free libcurl objects on every return path.
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// A failed init is not kept: the transfer that follows fails and reports it.
void ensure_global_init() {
  // call_once runs the process-wide init a single time even when transports are built on several
  // threads; its result is not checked.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// Accepts only digits, with no sign or spaces, and at most 19 of them, which always fits in 64
// bits since 10^19 - 1 is below 2^64; anything else gives nothing.
std::optional<std::uint64_t> plain_decimal(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // ASCII-only lowering, so header names compare the same in any locale.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(text[i]) != lower(prefix[i])) return false;
  }
  return true;
}

// What one transfer collects; the header lines of each response in a redirect chain start
// it over, so the final response's values win.
struct Transfer {
  const HttpRequest* request;
  HttpResponse response;
  bool over_limit = false;

  void header_line(std::string_view line) {
    // A status line starts a new response, e.g. after a redirect, so the previous response's
    // values are cleared.
    if (line.starts_with("HTTP/")) {
      response.reason.clear();
      response.content_length.reset();
      auto after_version = line.find(' ');
      if (after_version == std::string_view::npos) return;
      auto rest = line.substr(after_version + 1);
      auto after_code = rest.find(' ');
      // "HTTP/1.1 404 Not Found\r\n" gives "Not Found"; "HTTP/2 200\r\n" has no second space and
      // gives "".
      response.reason = after_code == std::string_view::npos
                            ? ""
                            : std::string(trim(rest.substr(after_code + 1)));
      return;
    }
    constexpr std::string_view kLength = "content-length:";
    if (starts_with_ignoring_case(line, kLength)) {
      // A value that is not plain digits, such as "12, 12", leaves the length unknown rather than
      // guessed.
      response.content_length = plain_decimal(trim(line.substr(kLength.size())));
    }
  }

  bool body_chunk(const char* data, std::size_t size) {
    // Comparing against limit minus current size cannot overflow, since the body never grows past
    // the limit; e.g. with limit 10 and 8 bytes held, a 3-byte chunk is refused.
    if (size > request->body_limit - response.body.size()) {
      over_limit = true;
      return false;
    }
    response.body.insert(response.body.end(), data, data + size);
    // The progress callback gets this chunk's size and the announced length, which may be absent.
    if (request->on_chunk) request->on_chunk(size, response.content_length);
    return true;
  }
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  static_cast<Transfer*>(user)->header_line(std::string_view(data, size * count));
  // Header bytes are always reported as consumed; a shorter count would abort the transfer.
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  // Returning 0 makes libcurl abort the transfer with a write error, which get reports as the size
  // limit because over_limit is checked first.
  return static_cast<Transfer*>(user)->body_chunk(data, size * count) ? size * count : 0;
}

}  // namespace

CurlTransport::CurlTransport(Options options) : options_(std::move(options)) {
  ensure_global_init();
}

Result<HttpResponse> CurlTransport::get(const HttpRequest& request) {
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return Error{"the HTTP client could not be created"};
  // Each append returns a new list head or null; on null the list built so far is freed here,
  // since nothing owns it yet.
  curl_slist* list = nullptr;
  for (const auto& header : request.headers) {
    curl_slist* appended = curl_slist_append(list, header.c_str());
    if (appended == nullptr) {
      curl_slist_free_all(list);
      return Error{"out of memory"};
    }
    list = appended;
  }
  // From here the list is owned and freed on return, after curl_easy_perform has finished reading
  // it.
  std::unique_ptr<curl_slist, SlistDeleter> headers(list);
  Transfer transfer{&request, {}, false};
  CURL* e = easy.get();
  EasyOptions options(e);
  options.set(CURLOPT_URL, request.url.c_str());
  options.set(CURLOPT_HTTPGET, 1L);
  options.set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Both the first request and every redirect are limited to https, so a redirect to plain http
  // fails rather than being followed.
  options.set(CURLOPT_PROTOCOLS_STR, "https");
  options.set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
  options.set(CURLOPT_FOLLOWLOCATION, 1L);
  options.set(CURLOPT_MAXREDIRS, kMaxRedirects);
  options.set(CURLOPT_SSL_VERIFYPEER, 1L);
  options.set(CURLOPT_SSL_VERIFYHOST, 2L);
  // With a CA file the CA path is cleared, so only that file's authorities are used, not the
  // system folder as well.
  if (options_.trusted_ca_file) {
    options.set(CURLOPT_CAINFO, options_.trusted_ca_file->c_str());
    options.set(CURLOPT_CAPATH, nullptr);
  }
  options.set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(options_.connect_time_limit.count()));
  options.set(CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
  options.set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(options_.stall_time_limit.count()));
  // Keeps libcurl from using signals for its timeouts, so transfers can run on threads other than
  // the main one.
  options.set(CURLOPT_NOSIGNAL, 1L);
  options.set(CURLOPT_HTTPHEADER, headers.get());
  options.set(CURLOPT_HEADERFUNCTION, &on_header);
  options.set(CURLOPT_HEADERDATA, &transfer);
  options.set(CURLOPT_WRITEFUNCTION, &on_body);
  options.set(CURLOPT_WRITEDATA, &transfer);
  // A refused option ends the request here, before any connection is made.
  if (auto set = options.result(); !set) return set.error();

  const CURLcode result = curl_easy_perform(e);
  // Checked before the libcurl result because the aborted write also sets an error code whose text
  // would not name the cause.
  if (transfer.over_limit) return Error{"the response body is larger than allowed"};
  if (result != CURLE_OK) return Error{curl_easy_strerror(result)};
  // Read only on success; after a redirect chain it is the final response's code.
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  return std::move(transfer.response);
}

std::optional<std::string> CurlTransport::normalize_url(std::string_view text) const {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return std::nullopt;
  const std::string owned(text);
  // CURLU_NON_SUPPORT_SCHEME lets a URL whose scheme this libcurl does not handle still be parsed.
  if (curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
      CURLUE_OK) {
    return std::nullopt;
  }
  char* normal = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &normal, 0) != CURLUE_OK) return std::nullopt;
  std::string result(normal);
  // The text from curl_url_get is libcurl's to free, so it is copied into the result first.
  curl_free(normal);
  return result;
}

}  // namespace larkspan
