// The page channel's access decision and the readers under it: caller URLs, URL patterns and
// label patterns. A call is admitted only with this run's call key, and (but for the channel's
// fetch key) from window "main", for a key of the table, from a page the table admits.
#include <string>

#include "access/command_authority.h"
#include "access/glob_pattern.h"
#include "access/url_pattern.h"
#include "base/url.h"
#include "fuzz/fuzz_input.h"
#include "support/built_in_authority.h"

using namespace larkspan;

namespace {

using testing::kRunKey;

const CommandAuthority& authority() {
  return testing::built_in_authority();
}

// A label pattern that names `label` literally, every character escaped.
std::string escaped(std::string_view label) {
  std::string pattern;
  for (const char c : label) {
    pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// A URL pattern naming `url` literally: every character escaped but the slashes of the path.
std::string pattern_of(const Url& url) {
  std::string pattern = escaped(url.scheme) + "://" + escaped(url.host);
  if (url.port) pattern += ":" + std::to_string(*url.port);
  for (const char c : url.path) pattern += c == '/' ? std::string("/") : escaped({&c, 1});
  if (!url.query.empty()) pattern += "?" + escaped(url.query);
  if (!url.fragment.empty()) pattern += "#" + escaped(url.fragment);
  return pattern;
}

// Whether pattern_of can name `url`: a path that does not begin with "/" would run into the
// host, and an unbracketed ":" in the host would read as the port's.
bool nameable(const Url& url) {
  return (url.path.empty() || url.path.starts_with('/')) &&
         (url.host.starts_with('[') || url.host.find(':') == std::string::npos);
}

// The callers the table admits: the embedded files, the application server and localhost.
bool admissible_caller(const std::optional<Url>& url) {
  static const auto server = UrlPattern::compile("https://app.vantorel.in/*");
  static const auto localhost = UrlPattern::compile("http://localhost:*/*");
  if (!url) return false;
  const bool embedded =
      (url->scheme == "larkspan" && url->host == "localhost") ||
      ((url->scheme == "http" || url->scheme == "https") && url->host == "larkspan.localhost");
  return embedded || server->matches(*url) || localhost->matches(*url);
}

}  // namespace

// Input: URL pattern "\n" label pattern "\n" command key "\n" call key "\n" window label "\n"
// caller URL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::fields(fuzz::as_text(data, size), 6);
  const std::string_view key = parts[2];
  const std::string_view window = parts[4];
  const std::string_view caller = parts[5];

  const auto url = read_url(caller);
  if (const auto pattern = UrlPattern::compile(parts[0]); pattern && url) pattern->matches(*url);
  if (url && nameable(*url)) {
    const auto literal = UrlPattern::compile(pattern_of(*url));
    fuzz::require(literal && literal->matches(*url), "a URL's literal pattern matches it");
  }
  if (const auto glob = GlobPattern::compile(parts[1])) glob->matches(window);
  const auto label = GlobPattern::compile(escaped(window));
  fuzz::require(label && label->matches(window), "an escaped label matches itself");

  const Admission admission =
      admit_call(authority(), {key, parts[3], caller, window, window}, kRunKey);
  if (parts[3] != kRunKey) {
    fuzz::require(admission.kind == Admission::Kind::dropped, "a foreign call key is dropped");
  }
  // The channel's own fetch key is admitted without the table.
  if (key != kChannelFetchKey && (admission.kind == Admission::Kind::to_service ||
                                  admission.kind == Admission::Kind::to_dispatcher)) {
    fuzz::require(window == "main", "only window main is admitted");
    fuzz::require(authority().grants().contains(key), "only a key of the table is admitted");
    fuzz::require(admissible_caller(url), "only local pages, the server and localhost");
  }
  return 0;
}
