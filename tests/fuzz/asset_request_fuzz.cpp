// A web-view request for a carried file: any address maps to a well-formed key, and the
// program's own table always has an answer (the startup page when nothing else fits).
#include "assets/asset_request.h"
#include "base/utf8.h"
#include "fuzz/fuzz_input.h"

using namespace larkspan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view address = fuzz::as_text(data, size);
  const std::string path = request_path(address);
  fuzz::require(is_valid_utf8(path), "the path is text");
  const std::string key = asset_key(path);
  fuzz::require(key.starts_with('/') && key.find('\\') == std::string::npos,
                "a key starts with / and joins its parts with /");
  static const AssetTable table = AssetTable::embedded();
  const AssetResponse response = serve_asset(table, address);
  fuzz::require(response.status == 200 && !response.body.empty() && !response.content_type.empty(),
                "every request gets a carried file");
  return 0;
}
