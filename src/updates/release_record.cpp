/*
 * Parses an update manifest and reads its release record strictly. parse_manifest runs the
 * nlohmann parser with DuplicateFinder as callback, which notes whether a member name repeats
 * inside the record, its platforms object or one platform entry. read_release_record refuses such
 * a manifest. It then reads version, notes and pub_date, plus either the platforms map or a flat
 * url and signature. Each reader returns the first error it meets, and the caller's UrlCheck
 * decides which package URLs count as absolute.
 */
#include "updates/release_record.h"

#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/date_time.h"

namespace larkspan {
namespace {

using Json = nlohmann::json;

// Which objects of the document belong to the record, so that a repeated member there can be
// told apart from one in a value the record ignores.
enum class Place { Record, Platforms, Entry, Ignored };

// One open object or array. keys holds the names seen so far in it, and last_key the most recent
// one, which tells a child object which member it is the value of.
struct Frame {
  Place place;
  std::set<std::string> keys;
  std::string last_key;
};

// nlohmann keeps the last of two equal member names; the record must see them.
class DuplicateFinder {
 public:
  // The parser calls this for each event. Returning true keeps every value, so the callback only
  // observes. Each start pushes a frame and each end pops one, so the stack mirrors the nesting.
  bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        frames_.push_back({child_place(event == Json::parse_event_t::object_start), {}, {}});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        frames_.pop_back();
        break;
      case Json::parse_event_t::key: {
        auto& frame = frames_.back();
        // Key events come only inside an object, so a frame exists. A second insert of the same
        // name in a Record, Platforms or Entry frame sets the flag, while names in ignored values
        // may repeat freely.
        frame.last_key = parsed.get<std::string>();
        if (frame.place != Place::Ignored && !frame.keys.insert(frame.last_key).second) {
          duplicate_ = true;
        }
        break;
      }
      case Json::parse_event_t::value:
        break;
    }
    return true;
  }

  bool found() const { return duplicate_; }

 private:
  // Arrays and everything below them are ignored. The root object is the record, and an object
  // that is the value of "platforms" in it is the platforms map. Each object directly in that map
  // is an entry, and deeper objects are ignored.
  Place child_place(bool is_object) const {
    if (!is_object) return Place::Ignored;
    if (frames_.empty()) return Place::Record;
    const auto& parent = frames_.back();
    if (parent.place == Place::Record && parent.last_key == "platforms") return Place::Platforms;
    if (parent.place == Place::Platforms) return Place::Entry;
    return Place::Ignored;
  }

  std::vector<Frame> frames_;
  bool duplicate_ = false;
};

// An optional text member: absent (or null) gives nothing; another type is invalid.
Result<std::optional<std::string>> optional_text(const Json& object, const char* name) {
  const auto it = object.find(name);
  // A null member counts as absent, so "notes": null reads the same as no notes.
  if (it == object.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return Error{std::string(name) + " is not a string"};
  return std::optional<std::string>(it->get<std::string>());
}

Result<PlatformEntry> read_entry(const Json& object, const UrlCheck& is_absolute_url) {
  auto url = optional_text(object, "url");
  if (!url) return url.error();
  auto signature = optional_text(object, "signature");
  if (!signature) return signature.error();
  // Both members are required together; a valid url without a signature still fails.
  if (!url.value() || !signature.value()) return Error{"a package needs url and signature"};
  if (!is_absolute_url(*url.value())) {
    return Error{"the package url is not an absolute URL: " + *url.value()};
  }
  return PlatformEntry{std::move(*url.value()), std::move(*signature.value())};
}

Result<SemanticVersion> read_version(const Json& record) {
  const bool has_version = record.contains("version");
  const bool has_name = record.contains("name");
  // Exactly one of version and name must be present. A null member still counts as present and
  // then fails the string check.
  if (has_version == has_name) {
    return Error{has_version ? "both version and name are given" : "no version"};
  }
  const auto& value = record.at(has_version ? "version" : "name");
  if (!value.is_string()) return Error{"the version is not a string"};
  std::string_view text = value.get_ref<const std::string&>();
  while (text.starts_with('v')) text.remove_prefix(1);
  // Every leading v is dropped first, so "v1.2.3" and "vv1.2.3" both reach the parser as "1.2.3".
  // The error quotes the text as given.
  auto version = SemanticVersion::parse(text);
  if (!version) return Error{"not a semantic version: " + value.get<std::string>()};
  return std::move(*version);
}

Result<std::map<std::string, PlatformEntry>> read_platforms(const Json& platforms,
                                                            const UrlCheck& is_absolute_url) {
  if (!platforms.is_object()) return Error{"platforms is not an object"};
  std::map<std::string, PlatformEntry> entries;
  for (const auto& [key, value] : platforms.items()) {
    if (!value.is_object()) return Error{"the platform entry " + key + " is no object"};
    auto entry = read_entry(value, is_absolute_url);
    if (!entry) return entry.error();
    // std::map keeps the entries ordered by key. Repeated keys cannot reach this loop, because
    // read_release_record has refused them already.
    entries.emplace(key, std::move(entry).value());
  }
  return entries;
}

Result<ReleaseRecord> read_record(const Json& record, const UrlCheck& is_absolute_url) {
  if (!record.is_object()) return Error{"the release record is not an object"};
  auto version = read_version(record);
  if (!version) return version.error();
  auto notes = optional_text(record, "notes");
  if (!notes) return notes.error();
  auto pub_date = optional_text(record, "pub_date");
  if (!pub_date) return pub_date.error();
  // pub_date is only checked as an RFC 3339 date-time; the record keeps its text unchanged.
  if (pub_date.value() && !read_date_time(*pub_date.value(), DateTimeSyntax::rfc3339)) {
    return Error{"pub_date is not an RFC 3339 date-time"};
  }
  ReleaseRecord release{std::move(version).value(), std::move(notes).value(),
                        std::move(pub_date).value(), std::nullopt, std::nullopt};

  // An absent or null platforms member makes the record flat, and url and signature are read from
  // the record itself. Otherwise only platforms is read, and top-level url or signature are
  // ignored. Either way exactly one of platforms and flat is set.
  const auto platforms = record.find("platforms");
  if (platforms == record.end() || platforms->is_null()) {
    auto flat = read_entry(record, is_absolute_url);
    if (!flat) return flat.error();
    release.flat = std::move(flat).value();
  } else {
    auto entries = read_platforms(*platforms, is_absolute_url);
    if (!entries) return entries.error();
    release.platforms = std::move(entries).value();
  }
  return release;
}

}  // namespace

Result<ManifestJson> parse_manifest(std::string_view body) {
  DuplicateFinder finder;
  // std::ref makes the parser work on this finder rather than on a copy, so found() sees what was
  // recorded. With exceptions off, a syntax error yields a discarded value instead of throwing.
  Json document = Json::parse(body.begin(), body.end(), std::ref(finder), false);
  if (document.is_discarded()) return Error{"the manifest is not JSON"};
  return ManifestJson{std::move(document), finder.found()};
}

Result<ReleaseRecord> read_release_record(const ManifestJson& manifest,
                                          const UrlCheck& is_absolute_url) {
  // A repeated member fails the record even when the rest is valid, because the parsed value holds
  // only the last of the two.
  if (manifest.repeats_a_member) return Error{"a member is given twice"};
  return read_record(manifest.value, is_absolute_url);
}

}  // namespace larkspan
