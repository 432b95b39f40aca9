#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

struct NotJson {};
struct InvalidRecord {
  std::string reason;
};
using ReleaseRead = std::variant<ReleaseRecord, InvalidRecord, NotJson>;

// Tells whether a text is an absolute URL.
using UrlCheck = std::function<bool(std::string_view)>;

// Reads a manifest body: not JSON at all, JSON that is no valid release record, or the record.
ReleaseRead read_release_record(std::string_view body, const UrlCheck& is_absolute_url);

}  // namespace larkspan
