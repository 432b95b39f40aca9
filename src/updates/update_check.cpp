#include "updates/update_check.h"

#include <compare>

#include "updates/endpoint_template.h"
#include "updates/release_record.h"

namespace larkspan {
namespace {

using NoUpdate = std::optional<UpdateRelease>;

// What asking one endpoint gave: a record, no update, or a reason to try the next one.
struct EndpointAnswer {
  enum class Kind { Record, Nothing, TryNext, Fail } kind;
  std::optional<ReleaseRecord> record;
  std::string message;
};

EndpointAnswer ask_endpoint(const UpdateService& service, const std::string& endpoint) {
  auto& transport = *service.transport;
  const auto normal = transport.normalize_url(endpoint);
  const auto url =
      normal ? transport.normalize_url(expand_endpoint_template(*normal, service.identity))
             : std::nullopt;
  if (!url) return {EndpointAnswer::Kind::Fail, {}, "the endpoint is not a URL: " + endpoint};

  const auto answer =
      transport.get(HttpRequest{*url,
                                {"Accept: application/json", "User-Agent: " + service.user_agent()},
                                kManifestBodyLimit,
                                {}});
  if (const auto* failure = std::get_if<HttpFailure>(&answer)) {
    return {EndpointAnswer::Kind::TryNext, {}, failure->message};
  }
  const auto& response = std::get<HttpResponse>(answer);
  if (response.status == 204) return {EndpointAnswer::Kind::Nothing, {}, {}};
  if (response.status < 200 || response.status > 299) {
    return {EndpointAnswer::Kind::TryNext, {}, "status " + std::to_string(response.status)};
  }
  const std::string_view body(reinterpret_cast<const char*>(response.body.data()),
                              response.body.size());
  auto read = read_release_record(
      body, [&](std::string_view text) { return transport.normalize_url(text).has_value(); });
  if (std::holds_alternative<NotJson>(read)) {
    return {EndpointAnswer::Kind::Fail, {}, "the manifest is not JSON"};
  }
  if (const auto* invalid = std::get_if<InvalidRecord>(&read)) {
    return {EndpointAnswer::Kind::TryNext, {}, invalid->reason};
  }
  return {EndpointAnswer::Kind::Record, std::get<ReleaseRecord>(std::move(read)), {}};
}

UpdateResult<PlatformEntry> choose_package(const ReleaseRecord& record,
                                           const UpdateIdentity& identity) {
  if (!record.platforms) return *record.flat;
  for (const auto& key : identity.platform_keys()) {
    if (const auto it = record.platforms->find(key); it != record.platforms->end()) {
      return it->second;
    }
  }
  return UpdateError{"the release has no package for this platform"};
}

}  // namespace

UpdateResult<std::optional<UpdateRelease>> check_for_update(const UpdateService& service) {
  std::optional<ReleaseRecord> record;
  std::string last_problem = "no endpoint";
  for (const auto& endpoint : service.settings.endpoints) {
    auto answer = ask_endpoint(service, endpoint);
    if (answer.kind == EndpointAnswer::Kind::Nothing) return NoUpdate{};
    if (answer.kind == EndpointAnswer::Kind::Fail) return UpdateError{answer.message};
    if (answer.kind == EndpointAnswer::Kind::Record) {
      record = std::move(answer.record);
      break;
    }
    last_problem = answer.message;
  }
  if (!record) return UpdateError{"no endpoint gave a valid release: " + last_problem};

  const bool newer = compare_precedence(record->version, service.current_version) > 0;
  auto package = choose_package(*record, service.identity);
  if (!package.ok()) return package.error();
  if (!newer) return NoUpdate{};
  return NoUpdate{UpdateRelease{record->version.to_string(), service.current_version.to_string(),
                                record->notes, record->pub_date, std::move(package.value().url),
                                std::move(package.value().signature), service}};
}

}  // namespace larkspan
