/*
 * Tests how serve_asset and AssetTable answer requests, using both the embedded table and tables
 * built here from Brotli-packed text. Helpers turn text into raw bytes, pack it with the Brotli
 * encoder, or read one embedded entry. FixtureTable owns the packed buffers that its AssetTable
 * entries are built from. Parameterized rows check that each address gets status 200 with the
 * expected file and content type, falling back to /index.html when a key is missing, unreadable or
 * refused. Further tests cover damaged streams, the single 500 case, the order in which keys are
 * tried, type detection and request_path decoding.
 */
#include "assets/asset_request.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace larkspan {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the characters as raw bytes with no packing, either to compare with an unpacked body or
// to build an entry that cannot be unpacked.
Bytes bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

Bytes pack(std::string_view text) {
  // The buffer is sized to the encoder's worst case so that one compress call always fits. size
  // goes in as the capacity and comes back as the number of bytes written, and the resize keeps
  // exactly those.
  Bytes out(BrotliEncoderMaxCompressedSize(text.size()));
  std::size_t size = out.size();
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  // EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function that
  // returns a value; a failed compression marks the test failed and still returns the buffer.
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW,
                                    BROTLI_MODE_GENERIC, text.size(), data, &size, out.data()));
  out.resize(size);
  return out;
}

Bytes embedded(std::string_view key) {
  // value() throws std::bad_optional_access when the key is absent or unreadable, so the calling
  // test fails instead of comparing against an empty body.
  return AssetTable::embedded().find(key).value();
}

// A table built in the test: keys sorted, packed bytes kept alive beside it.
class FixtureTable {
 public:
  // Entries are built from the member files_ after the move, not from the moved-from argument.
  // They keep the given order, and nothing here sorts them, so callers list keys already sorted.
  FixtureTable(std::vector<std::pair<std::string, Bytes>> files) : files_(std::move(files)) {
    for (const auto& [key, packed] : files_) entries_.push_back({key, packed});
  }
  // Each call wraps the same entries_ in a new AssetTable.
  AssetTable table() const { return AssetTable(entries_); }

 private:
  std::vector<std::pair<std::string, Bytes>> files_;
  std::vector<AssetTable::Entry> entries_;
};

// served_key names the embedded file whose unpacked bytes the body must equal; type is the
// expected content_type.
struct ServeCase {
  const char* name;
  const char* address;
  const char* served_key;  // the embedded file expected in the answer
  const char* type;
};

// Names the row in test output.
void PrintTo(const ServeCase& row, std::ostream* out) {
  *out << row.name;
}

class ServeEmbedded : public ::testing::TestWithParam<ServeCase> {};

// Every row expects 200, including missing and unreadable addresses, because those are answered
// with the startup page rather than an error.
TEST_P(ServeEmbedded, AnswersWithFileOrStartupPage) {
  const auto& c = GetParam();
  const auto response = serve_asset(AssetTable::embedded(), c.address);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.content_type, c.type);
  EXPECT_EQ(response.body, embedded(c.served_key));
}

// A trailing slash, a query and a fragment are dropped, and percent escapes are decoded, before
// lookup. Case and .. segments are kept as written, so ICON.PNG and a/../icon.png match no key and
// get /index.html.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServeEmbedded,
    ::testing::Values(
        ServeCase{"root", "larkspan://localhost/", "/index.html", "text/html"},
        ServeCase{"root_without_slash", "larkspan://localhost", "/index.html", "text/html"},
        ServeCase{"index", "larkspan://localhost/index.html", "/index.html", "text/html"},
        ServeCase{"icon", "larkspan://localhost/icon.png", "/icon.png", "image/png"},
        ServeCase{"icon_trailing_slash", "larkspan://localhost/icon.png/", "/icon.png",
                  "image/png"},
        ServeCase{"icon_query", "larkspan://localhost/icon.png?v=2", "/icon.png", "image/png"},
        ServeCase{"icon_fragment", "larkspan://localhost/icon.png#x", "/icon.png", "image/png"},
        ServeCase{"icon_percent_encoded", "larkspan://localhost/%69con.png", "/icon.png",
                  "image/png"},
        ServeCase{"icon_other_case", "larkspan://localhost/ICON.PNG", "/index.html", "text/html"},
        ServeCase{"missing", "larkspan://localhost/missing", "/index.html", "text/html"},
        ServeCase{"dot_dot_kept", "larkspan://localhost/a/../icon.png", "/index.html", "text/html"},
        // Addresses the reader refuses name no file, whatever path they seem to hold.
        ServeCase{"unreadable_port", "larkspan://localhost:99999/icon.png", "/index.html",
                  "text/html"},
        ServeCase{"blank_in_host", "larkspan://local host/icon.png", "/index.html", "text/html"},
        ServeCase{"backslash_in_host", "larkspan://localhost\\x/icon.png", "/index.html",
                  "text/html"}),
    [](const auto& row) { return std::string(row.param.name); });

// The embedded table holds exactly two entries in key order. Lookup needs the leading slash and
// the exact case.
TEST(AssetTable, EmbedsTheTwoPageFilesAndUnpacksThem) {
  const auto table = AssetTable::embedded();
  ASSERT_EQ(table.entries().size(), 2u);
  EXPECT_EQ(table.entries()[0].key, "/icon.png");
  EXPECT_EQ(table.entries()[1].key, "/index.html");
  const auto icon = embedded("/icon.png");
  ASSERT_GT(icon.size(), 24u);
  // Checks the first signature byte, then the header bytes at offsets 16 through 28.
  EXPECT_EQ(icon[0], 0x89);
  // 128 x 128, 8 bits per channel, RGBA, not interlaced.
  const Bytes header(icon.begin() + 16, icon.begin() + 29);
  EXPECT_EQ(header, (Bytes{0, 0, 0, 128, 0, 0, 0, 128, 8, 6, 0, 0, 0}));
  EXPECT_FALSE(table.find("/ICON.PNG"));
  EXPECT_FALSE(table.find("icon.png"));
}

// Each find unpacks into a buffer of its own: the contents are equal but the storage differs.
TEST(AssetTable, EachReadIsANewEqualBuffer) {
  const auto table = AssetTable::embedded();
  auto first = table.find("/index.html");
  auto second = table.find("/index.html");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
  EXPECT_NE(first->data(), second->data());
}

TEST(AssetTable, DamagedOrTruncatedStreamsAreAbsent) {
  // A file larger than one 4096-byte step, so truncation cuts a stream that spans chunks.
  std::string large;
  // The loop stops at the first append that reaches 40000 bytes, so the text is 40000 bytes or
  // slightly more.
  for (int i = 0; large.size() < 40000; ++i) large += std::to_string(i * 7919) + ",";
  const Bytes packed = pack(large);
  // /cut drops the last packed byte, /empty has no bytes at all, and /garbage is plain text. Keys
  // are listed in sorted order.
  const FixtureTable fixture({{"/cut", Bytes(packed.begin(), packed.end() - 1)},
                              {"/empty", {}},
                              {"/garbage", bytes("this is not brotli")},
                              {"/large", packed}});
  const auto table = fixture.table();
  // The optional is compared with the bytes, so this passes only when the whole stream unpacks to
  // the original text.
  EXPECT_EQ(table.find("/large"), bytes(large));
  // A stream missing its last byte reads as absent, not as a partial body.
  EXPECT_FALSE(table.find("/cut"));
  EXPECT_FALSE(table.find("/empty"));
  EXPECT_FALSE(table.find("/garbage"));
}

// An icon entry that fails to unpack is treated like a missing one: body and type come from
// /index.html, still with status 200.
TEST(ServeAsset, DamagedIconFallsBackToTheStartupPage) {
  const FixtureTable fixture({{"/icon.png", bytes("damaged")}, {"/index.html", pack("<html>")}});
  const auto response = serve_asset(fixture.table(), "larkspan://localhost/icon.png");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.content_type, "text/html");
  EXPECT_EQ(response.body, bytes("<html>"));
}

// Here /index.html holds unpacked text, so the fallback itself fails. Only then is 500 returned,
// and the body is still non-empty.
TEST(ServeAsset, FailsWith500OnlyWhenTheStartupPageCannotBeRead) {
  const FixtureTable fixture({{"/index.html", bytes("damaged")}});
  const auto response = serve_asset(fixture.table(), "larkspan://localhost/missing");
  EXPECT_EQ(response.status, 500);
  EXPECT_FALSE(response.body.empty());
}

// For docs the key /docs.html is tried, and for guide/ the key /guide/index.html. A backslash is
// read as a slash, so guide\index.html reaches the same entry, while other matches neither and
// gets /index.html.
TEST(ServeAsset, TriesHtmlThenFolderIndexBeforeTheStartupPage) {
  const FixtureTable fixture({{"/docs.html", pack("docs")},
                              {"/guide/index.html", pack("guide")},
                              {"/index.html", pack("start")}});
  const auto table = fixture.table();
  EXPECT_EQ(serve_asset(table, "larkspan://localhost/docs").body, bytes("docs"));
  EXPECT_EQ(serve_asset(table, "larkspan://localhost/guide/").body, bytes("guide"));
  EXPECT_EQ(serve_asset(table, "larkspan://localhost/guide\\index.html").body, bytes("guide"));
  EXPECT_EQ(serve_asset(table, "larkspan://localhost/other").body, bytes("start"));
}

// key is both the table key and the path appended to the address; content is packed, and the body
// must return it unchanged.
struct TypeCase {
  const char* name;
  const char* key;
  const char* content;
  const char* type;
};

// Names the row in test output.
void PrintTo(const TypeCase& row, std::ostream* out) {
  *out << row.name;
}

class ContentType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, BySignatureThenExtension) {
  const auto& c = GetParam();
  const FixtureTable fixture({{c.key, pack(c.content)}, {"/index.html", pack("<html>")}});
  const auto response = serve_asset(fixture.table(), std::string("larkspan://localhost") + c.key);
  EXPECT_EQ(response.body, bytes(c.content));
  EXPECT_EQ(response.content_type, c.type);
}

// Content signatures are checked first, so leading blanks before an HTML doctype still give
// text/html and a PNG signature beats .json. Otherwise the extension decides, compared
// case-sensitively, and an unknown or absent extension gives text/html. For .svg the extension
// wins even over content that starts with <html>.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentType,
    ::testing::Values(
        TypeCase{"css", "/a.css", "a{}", "text/css"}, TypeCase{"styl", "/a.styl", "a", "text/css"},
        TypeCase{"csv", "/a.csv", "1,2", "text/csv"},
        TypeCase{"ico", "/a.ico", "x", "image/vnd.microsoft.icon"},
        TypeCase{"mjs", "/a.mjs", "export {}", "text/javascript"},
        TypeCase{"json", "/a.json", "{}", "application/json"},
        TypeCase{"jsonld", "/a.jsonld", "{}", "application/ld+json"},
        TypeCase{"mp4", "/a.mp4", "x", "video/mp4"},
        TypeCase{"rtf", "/a.rtf", "x", "application/rtf"},
        TypeCase{"txt", "/a.txt", "hello", "text/plain"},
        TypeCase{"bin", "/a.bin", "x", "application/octet-stream"},
        TypeCase{"unknown_extension", "/a.xyz", "x", "text/html"},
        TypeCase{"no_extension", "/LICENSE", "x", "text/html"},
        TypeCase{"extension_case_matters", "/a.CSS", "a{}", "text/html"},
        TypeCase{"html_signature_beats_extension", "/a.txt", "  <!DOCTYPE html><p>", "text/html"},
        TypeCase{"png_signature_beats_extension", "/a.json", "\x89PNG\r\n\x1a\nrest", "image/png"},
        TypeCase{"svg_decided_by_extension", "/a.svg", "<html><svg/></html>", "image/svg+xml"}),
    [](const auto& row) { return std::string(row.param.name); });

// request_path percent-decodes and then replaces invalid UTF-8. A single bad byte and a cut-off
// sequence each become one replacement, an escape with non-hex digits stays literal, and an escape
// at the very end is still decoded. asset_key turns backslashes into slashes, adds a leading slash
// and leaves .. in place.
TEST(RequestPath, DecodesAndReplacesInvalidUtf8) {
  EXPECT_EQ(request_path("larkspan://localhost/%E2%9C%93.txt"), "\xE2\x9C\x93.txt");
  EXPECT_EQ(request_path("larkspan://localhost/%FF.txt"), "\xEF\xBF\xBD.txt");
  EXPECT_EQ(request_path("larkspan://localhost/%E2%9C.txt"), "\xEF\xBF\xBD.txt");
  EXPECT_EQ(request_path("larkspan://localhost/%zz"), "%zz");
  EXPECT_EQ(request_path("larkspan://localhost/x%41"), "xA") << "an escape that ends the path";
  EXPECT_EQ(asset_key("a\\b/../c"), "/a/b/../c");
}

}  // namespace
}  // namespace larkspan
