/*
 * Tests reading a release record out of a JSON body. parse_manifest turns text into a manifest,
 * and read_release_record checks that manifest against a URL predicate. The read helper joins the
 * two steps and fails the test when the body is not JSON, so an invalid case only passes when the
 * record rules refuse it. The valid bodies show which version spellings are accepted and that a
 * platforms map wins over top-level download fields.
 */
#include "updates/release_record.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

bool is_https_url(std::string_view text) {
  return text.starts_with("https://");
}

// Reads a body that is JSON as a release record.
Result<ReleaseRecord> read(std::string_view body) {
  const auto manifest = parse_manifest(body);
  if (!manifest) ADD_FAILURE() << "not JSON: " << body;
  // On a JSON failure the parse error is passed on, so the result is not ok in either case.
  return manifest ? read_release_record(manifest.value(), is_https_url) : manifest.error();
}

// One valid platform entry, reused by with_platforms and by the duplicate platform key case.
constexpr const char* kEntry = R"({"url":"https://dl.test/p.msi","signature":"c2ln"})";

// Puts kEntry under the windows-x86_64-msi key and appends members after the platforms object, so
// members must begin with a comma; e.g. ,"notes":5 gives
// {"version":"0.2.3","platforms":{...},"notes":5}.
std::string with_platforms(const std::string& members) {
  return R"({"version":"0.2.3","platforms":{"windows-x86_64-msi":)" + std::string(kEntry) + "}" +
         members + "}";
}

struct InvalidCase {
  // Lets gtest print a failing case by its name rather than by its raw contents.
  friend void PrintTo(const InvalidCase& row, std::ostream* out) { *out << row.name; }
  const char* name;
  std::string body;
};

class ReleaseRecordInvalid : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(ReleaseRecordInvalid, IsRejectedAsARecord) {
  EXPECT_FALSE(read(GetParam().body).ok());
}

// Every body here is JSON that parses, so each rejection comes from the record rules: a repeated
// member at either level, a bad or ambiguous version, a missing url or signature, and a pub_date
// that is not RFC 3339 with a T separator and a numeric offset. The last argument names each
// generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Records, ReleaseRecordInvalid,
    ::testing::Values(
        InvalidCase{"not_an_object", "[1,2]"},
        InvalidCase{"no_version", R"({"url":"https://a.test/p","signature":"s"})"},
        InvalidCase{
            "version_and_name",
            R"({"version":"0.2.3","name":"0.2.3","url":"https://a.test/p","signature":"s"})"},
        InvalidCase{"version_not_semver",
                    R"({"version":"0.2","url":"https://a.test/p","signature":"s"})"},
        InvalidCase{"version_not_text",
                    R"({"version":3,"url":"https://a.test/p","signature":"s"})"},
        InvalidCase{"flat_without_signature", R"({"version":"0.2.3","url":"https://a.test/p"})"},
        InvalidCase{"flat_url_not_absolute",
                    R"({"version":"0.2.3","url":"/p.msi","signature":"s"})"},
        InvalidCase{"entry_without_url",
                    R"({"version":"0.2.3","platforms":{"windows-x86_64":{"signature":"s"}}})"},
        InvalidCase{"platforms_not_object", R"({"version":"0.2.3","platforms":[]})"},
        InvalidCase{"pub_date_not_rfc3339",
                    with_platforms(R"(,"pub_date":"2026-02-30T10:00:00Z")")},
        InvalidCase{"pub_date_without_offset",
                    with_platforms(R"(,"pub_date":"2026-02-03T10:00:00")")},
        InvalidCase{"pub_date_blank_separator",
                    with_platforms(R"(,"pub_date":"2026-02-03 10:00:00Z")")},
        InvalidCase{"pub_date_unicode_minus",
                    with_platforms(R"(,"pub_date":"2026-02-03T10:00:00\u221205:00")")},
        InvalidCase{"notes_not_text", with_platforms(R"(,"notes":5)")},
        InvalidCase{"member_twice", with_platforms(R"(,"version":"0.2.4")")},
        InvalidCase{
            "entry_member_twice",
            R"({"version":"0.2.3","platforms":{"windows-x86_64":{"url":"https://a.test/p","signature":"s","url":"https://b.test/p"}}})"},
        InvalidCase{"platform_key_twice", R"({"version":"0.2.3","platforms":{"windows-x86_64":)" +
                                              std::string(kEntry) + R"(,"windows-x86_64":)" +
                                              kEntry + "}}"}),
    [](const auto& row) { return std::string(row.param.name); });

// Markup and a truncated object both fail at parse_manifest, which is the step that tells a JSON
// body apart from a bad record.
TEST(ReleaseRecordRead, BodyThatIsNotJsonIsToldApart) {
  EXPECT_FALSE(parse_manifest("<html>busy</html>").ok());
  EXPECT_FALSE(parse_manifest(R"({"version":"0.2.3")").ok());
}

TEST(ReleaseRecordRead, ReadsTheFullRecordAndIgnoresOtherMembers) {
  // The repeated "a" inside "extra" is accepted, so duplicate checks cover only the members the
  // record reads.
  const auto result = read(with_platforms(
      R"(,"notes":"Fixes","pub_date":"2026-03-01T08:30:00.5+01:00","extra":{"a":1,"a":2})"));
  const auto& record = result.value();
  EXPECT_EQ(record.version.to_string(), "0.2.3");
  EXPECT_EQ(record.notes, "Fixes");
  // pub_date is kept as the text given, fractional second and offset included.
  EXPECT_EQ(record.pub_date, "2026-03-01T08:30:00.5+01:00");
  ASSERT_TRUE(record.platforms.has_value());
  EXPECT_EQ(record.platforms->at("windows-x86_64-msi").url, "https://dl.test/p.msi");
  // With platforms present, no flat download is kept.
  EXPECT_FALSE(record.flat.has_value());
}

// Both bodies give 0.2.3: "name" serves as the version, and repeated leading v letters are
// dropped.
TEST(ReleaseRecordRead, NameAndLeadingLettersVGiveTheSameVersion) {
  for (const char* body : {R"({"name":"0.2.3","url":"https://a.test/p","signature":"s"})",
                           R"({"version":"vv0.2.3","url":"https://a.test/p","signature":"s"})"}) {
    const auto result = read(body);
    const auto& record = result.value();
    EXPECT_EQ(record.version.to_string(), "0.2.3") << body;
    EXPECT_EQ(record.flat->signature, "s");
  }
}

// The top-level url is not checked when platforms exist, so "not a url" does not make the record
// fail.
TEST(ReleaseRecordRead, PlatformsWinOverATopLevelUrlThatIsNotChecked) {
  const auto result = read(with_platforms(R"(,"url":"not a url")"));
  const auto& record = result.value();
  EXPECT_TRUE(record.platforms.has_value());
  EXPECT_FALSE(record.flat.has_value());
}

}  // namespace
}  // namespace larkspan
