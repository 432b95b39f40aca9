#include "updates/update_download.h"

#include "updates/minisign.h"

namespace larkspan {

UpdateResult<std::vector<std::uint8_t>> download_update(const UpdateRelease& release,
                                                        const ChunkProgress& on_chunk,
                                                        const DownloadFinished& on_finished) {
  const auto& service = release.service;
  auto answer = service.transport->get(
      HttpRequest{release.download_url,
                  {"Accept: application/octet-stream", "User-Agent: " + service.user_agent()},
                  kPackageBodyLimit,
                  on_chunk});
  if (const auto* failure = std::get_if<HttpFailure>(&answer)) {
    return UpdateError{"Download request failed: " + failure->message};
  }
  auto& response = std::get<HttpResponse>(answer);
  if (response.status < 200 || response.status > 299) {
    return UpdateError{"Download request failed with status: " + std::to_string(response.status) +
                       " " + response.reason};
  }
  if (on_finished) on_finished();
  if (auto problem = verify_minisign(response.body, service.settings.pubkey, release.signature,
                                     release.version)) {
    return *problem;
  }
  return std::move(response.body);
}

}  // namespace larkspan
