#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "base/semantic_version.h"

namespace larkspan {

// Where one platform's package lies and its signature text.
struct PlatformEntry {
  std::string url;
  std::string signature;
};

// The release record of the update manifest, read strictly.
struct ReleaseRecord {
  SemanticVersion version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  // Present when the record lists platforms; otherwise the flat package is.
  std::optional<std::map<std::string, PlatformEntry>> platforms;
  std::optional<PlatformEntry> flat;
};

// A manifest body parsed as JSON. nlohmann keeps the last of two equal member names, so
// whether an object of the record repeats one is noted while parsing.
struct ManifestJson {
  nlohmann::json value;
  bool repeats_a_member = false;
};

// Tells whether a text is an absolute URL.
using UrlCheck = std::function<bool(std::string_view)>;

// Fails only when the body is not JSON at all, which ends the whole check.
Result<ManifestJson> parse_manifest(std::string_view body);

// Reads a parsed manifest as a release record; fails when it is not a valid one, after which
// the next endpoint is asked.
Result<ReleaseRecord> read_release_record(const ManifestJson& manifest,
                                          const UrlCheck& is_absolute_url);

}  // namespace larkspan
