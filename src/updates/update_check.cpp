/*
 * Finds a newer release by asking each configured endpoint in turn. ask_endpoint expands and
 * normalizes the URL, fetches the manifest and sorts the outcome. A 204 means no update and a
 * valid record ends the search. A failed request, a non-2xx status or an invalid record moves on
 * to the next endpoint. A bad endpoint URL or a body that is not JSON fails the whole check. The
 * first record found is compared with the running version, and this platform's package is chosen
 * from it.
 */
#include "updates/update_check.h"

#include <compare>

#include "updates/endpoint_template.h"
#include "updates/release_record.h"

namespace larkspan {
namespace {

using NoUpdate = std::optional<UpdateRelease>;

// What one endpoint said when it did not end the check: a record, that there is no update, or
// why the next endpoint is asked.
struct EndpointAnswer {
  enum class Kind { Record, Nothing, TryNext } kind;
  std::optional<ReleaseRecord> record;
  std::string skip_reason;
};

EndpointAnswer try_next(std::string reason) {
  return {EndpointAnswer::Kind::TryNext, std::nullopt, std::move(reason)};
}

// Fails when the answer ends the whole check: an endpoint that is not a URL, or a body that is
// not JSON.
Result<EndpointAnswer> ask_endpoint(const UpdateService& service, const std::string& endpoint) {
  auto& transport = *service.transport;
  // The raw endpoint is normalized before the template is expanded, and the expanded result is
  // normalized again; failure at either step ends the check.
  const auto normal = transport.normalize_url(endpoint);
  const auto url =
      normal ? transport.normalize_url(expand_endpoint_template(*normal, service.identity))
             : std::nullopt;
  if (!url) return Error{"the endpoint is not a URL: " + endpoint};

  const auto answer =
      transport.get(HttpRequest{*url,
                                {"Accept: application/json", "User-Agent: " + service.user_agent()},
                                kManifestBodyLimit,
                                {}});
  if (!answer) return try_next(answer.error().message);
  const auto& response = answer.value();
  // 204 is tested before the 2xx range, so it means no update rather than an empty manifest.
  if (response.status == 204) return EndpointAnswer{EndpointAnswer::Kind::Nothing, {}, {}};
  if (response.status < 200 || response.status > 299) {
    return try_next("status " + std::to_string(response.status));
  }
  const std::string_view body(reinterpret_cast<const char*>(response.body.data()),
                              response.body.size());
  auto manifest = parse_manifest(body);
  // A body that is not JSON fails the whole check instead of moving to the next endpoint.
  if (!manifest) return manifest.error();
  // A package URL counts as absolute when the transport can normalize it.
  auto record = read_release_record(manifest.value(), [&](std::string_view text) {
    return transport.normalize_url(text).has_value();
  });
  if (!record) return try_next(record.error().message);
  return EndpointAnswer{EndpointAnswer::Kind::Record, std::move(record).value(), {}};
}

Result<PlatformEntry> choose_package(const ReleaseRecord& record, const UpdateIdentity& identity) {
  // A record without platforms has flat set, because read_record sets exactly one of the two.
  if (!record.platforms) return *record.flat;
  // Keys are tried most specific first, for example windows-x86_64-msi before windows-x86_64.
  for (const auto& key : identity.platform_keys()) {
    if (const auto it = record.platforms->find(key); it != record.platforms->end()) {
      return it->second;
    }
  }
  return Error{"the release has no package for this platform"};
}

}  // namespace

Result<std::optional<UpdateRelease>> check_for_update(const UpdateService& service) {
  std::optional<ReleaseRecord> record;
  // Only the latest skip reason is kept for the final error; with no endpoints configured, the
  // error says "no endpoint".
  std::string last_problem = "no endpoint";
  for (const auto& endpoint : service.settings.endpoints) {
    auto answer = ask_endpoint(service, endpoint);
    if (!answer) return answer.error();
    if (answer.value().kind == EndpointAnswer::Kind::Nothing) return NoUpdate{};
    if (answer.value().kind == EndpointAnswer::Kind::Record) {
      record = std::move(answer.value().record);
      break;
    }
    last_problem = std::move(answer.value().skip_reason);
  }
  if (!record) return Error{"no endpoint gave a valid release: " + last_problem};

  // Only a strictly higher precedence counts as an update; an equal version gives nothing.
  const bool newer = compare_precedence(record->version, service.current_version) > 0;
  // The package is chosen before the newer test, so a record lacking this platform fails the check
  // even when it is not newer.
  auto package = choose_package(*record, service.identity);
  if (!package.ok()) return package.error();
  if (!newer) return NoUpdate{};
  return NoUpdate{UpdateRelease{record->version.to_string(), service.current_version.to_string(),
                                record->notes, record->pub_date, std::move(package.value().url),
                                std::move(package.value().signature), service}};
}

}  // namespace larkspan
