/*
 * Downloads a release's package through the service's transport, capped at kPackageBodyLimit and
 * reporting chunks to on_chunk. The body is returned only after its minisign signature verifies
 * against the configured key and the release version.
 */
#include "updates/update_download.h"

#include "updates/minisign.h"

namespace larkspan {

Result<std::vector<std::uint8_t>> download_update(const UpdateRelease& release,
                                                  const ChunkProgress& on_chunk,
                                                  const DownloadFinished& on_finished) {
  const auto& service = release.service;
  auto answer = service.transport->get(
      HttpRequest{release.download_url,
                  {"Accept: application/octet-stream", "User-Agent: " + service.user_agent()},
                  kPackageBodyLimit,
                  on_chunk});
  if (!answer) return Error{"Download request failed: " + answer.error().message};
  auto& response = answer.value();
  if (response.status < 200 || response.status > 299) {
    return Error{"Download request failed with status: " + std::to_string(response.status) + " " +
                 response.reason};
  }
  // on_finished fires once a 2xx body has fully arrived but before verification, so it can run
  // even when the package is then refused.
  if (on_finished) on_finished();
  if (auto verified = verify_minisign(response.body, service.settings.pubkey, release.signature,
                                      release.version);
      !verified) {
    return verified.error();
  }
  return std::move(response.body);
}

}  // namespace larkspan
