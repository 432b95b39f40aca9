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

struct Frame {
  Place place;
  std::set<std::string> keys;
  std::string last_key;
};

// nlohmann keeps the last of two equal member names; the record must see them.
class DuplicateFinder {
 public:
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

using Read = std::variant<std::monostate, InvalidRecord>;

// An optional text member: absent (or null) gives nothing; another type is invalid.
std::optional<std::string> optional_text(const Json& object, const char* name, Read& problem) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    problem = InvalidRecord{std::string(name) + " is not a string"};
    return std::nullopt;
  }
  return it->get<std::string>();
}

std::optional<PlatformEntry> read_entry(const Json& object, const UrlCheck& is_absolute_url,
                                        Read& problem) {
  auto url = optional_text(object, "url", problem);
  auto signature = optional_text(object, "signature", problem);
  if (problem.index() != 0) return std::nullopt;
  if (!url || !signature) {
    problem = InvalidRecord{"a package needs url and signature"};
    return std::nullopt;
  }
  if (!is_absolute_url(*url)) {
    problem = InvalidRecord{"the package url is not an absolute URL: " + *url};
    return std::nullopt;
  }
  return PlatformEntry{std::move(*url), std::move(*signature)};
}

std::optional<SemanticVersion> read_version(const Json& record, Read& problem) {
  const bool has_version = record.contains("version");
  const bool has_name = record.contains("name");
  if (has_version == has_name) {
    problem = InvalidRecord{has_version ? "both version and name are given" : "no version"};
    return std::nullopt;
  }
  const auto& value = record.at(has_version ? "version" : "name");
  if (!value.is_string()) {
    problem = InvalidRecord{"the version is not a string"};
    return std::nullopt;
  }
  std::string_view text = value.get_ref<const std::string&>();
  while (text.starts_with('v')) text.remove_prefix(1);
  auto version = SemanticVersion::parse(text);
  if (!version) problem = InvalidRecord{"not a semantic version: " + value.get<std::string>()};
  return version;
}

ReleaseRead read_record(const Json& record, const UrlCheck& is_absolute_url) {
  if (!record.is_object()) return InvalidRecord{"the release record is not an object"};
  Read problem;
  ReleaseRecord release;
  auto version = read_version(record, problem);
  release.notes = optional_text(record, "notes", problem);
  release.pub_date = optional_text(record, "pub_date", problem);
  if (problem.index() != 0) return std::get<InvalidRecord>(problem);
  release.version = std::move(*version);
  if (release.pub_date && !read_date_time(*release.pub_date, DateTimeSyntax::rfc3339)) {
    return InvalidRecord{"pub_date is not an RFC 3339 date-time"};
  }

  const auto platforms = record.find("platforms");
  if (platforms == record.end() || platforms->is_null()) {
    release.flat = read_entry(record, is_absolute_url, problem);
  } else if (!platforms->is_object()) {
    return InvalidRecord{"platforms is not an object"};
  } else {
    release.platforms.emplace();
    for (const auto& [key, value] : platforms->items()) {
      if (!value.is_object()) return InvalidRecord{"the platform entry " + key + " is no object"};
      auto entry = read_entry(value, is_absolute_url, problem);
      if (!entry) break;
      release.platforms->emplace(key, std::move(*entry));
    }
  }
  if (problem.index() != 0) return std::get<InvalidRecord>(problem);
  return release;
}

}  // namespace

ReleaseRead read_release_record(std::string_view body, const UrlCheck& is_absolute_url) {
  DuplicateFinder finder;
  Json document = Json::parse(body.begin(), body.end(), std::ref(finder), false);
  if (document.is_discarded()) return NotJson{};
  if (finder.found()) return InvalidRecord{"a member is given twice"};
  return read_record(document, is_absolute_url);
}

}  // namespace larkspan
