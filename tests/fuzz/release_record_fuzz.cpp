// The update manifest's release record: a record read is complete and its package URLs passed
// the URL check.
#include "base/date_time.h"
#include "base/url.h"
#include "fuzz/fuzz_input.h"
#include "updates/release_record.h"

using namespace larkspan;

namespace {

// The URL check given to read_release_record and reused by the properties below. A text passes
// when read_url accepts it.
bool is_absolute_url(std::string_view text) {
  return read_url(text).has_value();
}

}  // namespace

// Any text that parses as a manifest is read as a release record, and each record read is checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto manifest = parse_manifest(fuzz::as_text(data, size));
  if (!manifest) return 0;
  const auto read = read_release_record(manifest.value(), is_absolute_url);
  if (!read) return 0;
  const ReleaseRecord* record = &read.value();
  // The two has_value() results differ only when exactly one of the two is present.
  fuzz::require(record->platforms.has_value() != record->flat.has_value(),
                "a record has either platforms or the flat package");
  if (record->flat) fuzz::require(is_absolute_url(record->flat->url), "the package URL is checked");
  if (record->platforms) {
    for (const auto& [name, entry] : *record->platforms) {
      fuzz::require(is_absolute_url(entry.url), "every platform's URL is checked");
    }
  }
  if (record->pub_date) {
    // A publication date must also read under the rfc3339 syntax.
    fuzz::require(read_date_time(*record->pub_date, DateTimeSyntax::rfc3339).has_value(),
                  "the publication date is checked");
  }
  return 0;
}
