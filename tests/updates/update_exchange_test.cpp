/*
 * Runs update checks and package downloads against a real HTTPS server on loopback, through
 * CurlTransport, to pin the behaviour on the wire: which status codes mean no update or a failure,
 * how endpoints are tried in turn, the redirect and certificate rules, the time limits, and
 * download verification. Each test sets the server's routes, builds an UpdateService from a fresh
 * ShellHandle whose UpdaterSetup carries the endpoints, the test key and current version 0.2.2,
 * and then calls check_for_update or download_update. The fixture's members are built top to
 * bottom, so the folder exists before the certificates, the server and the key that live in it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

#include "platform/curl/curl_transport.h"
#include "support/in_memory_runtime.h"
#include "updates/https_test_server.h"
#include "updates/update_check.h"
#include "updates/update_download.h"

namespace larkspan {
namespace {

using nlohmann::json;
using testing::HttpsTestServer;
using testing::MinisignKey;
using testing::TempFolder;
using testing::TestCertificates;

// Launcher for services that never install; every start returns an error.
class NoLauncher final : public Launcher {
 public:
  Result<void> start(const std::string&, const std::string&) override {
    return Error{"no program is started here"};
  }
};

// A real HTTPS server on loopback with a certificate of the test's own authority, which the
// HTTP client trusts for this test only.
class UpdateExchange : public ::testing::Test {
 protected:
  // Builds the service the way the app does: UpdaterSetup is registered as shell state and
  // UpdateService::create reads it back. A failed create throws, so the test stops with its
  // message.
  UpdateService service(const std::vector<std::string>& endpoints) const {
    auto runtime = std::make_shared<testing::InMemoryRuntime>();
    ShellHandle shell(runtime);
    shell.register_state(std::make_shared<UpdaterSetup>(
        UpdaterSetup{UpdateSettings{endpoints, key_.pubkey(), InstallMode::Passive, {}}, "Larkspan",
                     *SemanticVersion::parse("0.2.2"), std::make_shared<CurlTransport>(transport_),
                     std::make_shared<NoLauncher>()}));
    auto created = UpdateService::create(shell);
    if (!created.ok()) throw std::runtime_error(created.error().message);
    return created.value();
  }

  // Serves a single route at /desktop/latest.json and checks with that one endpoint.
  Result<std::optional<UpdateRelease>> check_manifest(const json& route) const {
    server_.set_routes({{"/desktop/latest.json", route}});
    return check_for_update(service({server_.url("/desktop/latest.json")}));
  }

  // Declaration order matters: certificates, server and key are all created inside folder_.
  TempFolder folder_;
  TestCertificates certs_{folder_.path()};
  HttpsTestServer server_{folder_.path(), certs_.localhost_cert, certs_.localhost_key};
  MinisignKey key_{folder_.path()};
  // Points the client at the test authority's certificate, so that the server's localhost
  // certificate is trusted.
  CurlTransport::Options transport_{certs_.ca.string()};
};

// What a manifest case expects from check_for_update: an ok empty result, an ok release, or an
// error.
enum class Outcome { NoUpdate, Update, Fails };

struct ManifestCase {
  friend void PrintTo(const ManifestCase& row, std::ostream* out) { *out << row.name; }
  const char* name;
  json route;
  Outcome outcome;
  // Version and URL are compared only for the Update outcome.
  const char* version = "";
  const char* url = "";
};

// Route for a 200 answer with the given body.
json ok_body(const std::string& body) {
  return {{"status", 200}, {"body", body}};
}

// Builds a flat record; the caller supplies the version member, e.g. "version":"0.2.3" or
// "name":"0.2.3".
std::string flat_record(const std::string& version_member) {
  return "{" + version_member + R"(,"url":"https://localhost/flat.msi","signature":"c2ln"})";
}

class ManifestAnswers : public UpdateExchange,
                        public ::testing::WithParamInterface<ManifestCase> {};

// NoUpdate means the check succeeded with no release; Fails means an error result, not just no
// release.
TEST_P(ManifestAnswers, DecideWhetherThereIsAnUpdate) {
  const auto& c = GetParam();
  const auto result = check_manifest(c.route);
  switch (c.outcome) {
    case Outcome::Fails:
      EXPECT_FALSE(result.ok());
      break;
    case Outcome::NoUpdate:
      ASSERT_TRUE(result.ok()) << result.error().message;
      EXPECT_FALSE(result.value().has_value());
      break;
    case Outcome::Update:
      ASSERT_TRUE(result.ok()) << result.error().message;
      ASSERT_TRUE(result.value().has_value());
      EXPECT_EQ(result.value()->version, c.version);
      EXPECT_EQ(result.value()->download_url, c.url);
      break;
  }
}

// Three platform entries that differ only by URL, so a case shows which key was picked.
const std::string kEntryMsi = R"({"url":"https://localhost/msi.msi","signature":"c2ln"})";
const std::string kEntryPlain = R"({"url":"https://localhost/plain.msi","signature":"c2ln"})";
const std::string kEntryNsis = R"({"url":"https://localhost/setup.exe","signature":"c2ln"})";

// Only 204 means no update; 404, 500, 300, a loop of redirects and an oversized body are errors.
// Versions compare against 0.2.2: a pre-release of 0.2.2 is lower, while 0.2.2+2 counts as an
// update. Under platforms, windows-x86_64-msi wins over windows-x86_64 whatever the order, and an
// nsis-only manifest fails even when it is not newer. The notes of 1 << 20 = 1048576 characters
// push an otherwise valid body past the size accepted.
INSTANTIATE_TEST_SUITE_P(
    Manifests, ManifestAnswers,
    ::testing::Values(
        ManifestCase{"no_content", {{"status", 204}}, Outcome::NoUpdate},
        ManifestCase{"not_found", {{"status", 404}}, Outcome::Fails},
        ManifestCase{"server_error", {{"status", 500}}, Outcome::Fails},
        ManifestCase{"multiple_choices_with_a_record",
                     {{"status", 300}, {"body", flat_record(R"("version":"0.2.3")")}},
                     Outcome::Fails},
        ManifestCase{"endless_redirects",
                     {{"status", 302}, {"location", "/desktop/latest.json"}},
                     Outcome::Fails},
        ManifestCase{"same_version", ok_body(flat_record(R"("version":"0.2.2")")),
                     Outcome::NoUpdate},
        ManifestCase{"newer_patch", ok_body(flat_record(R"("version":"0.2.3")")), Outcome::Update,
                     "0.2.3", "https://localhost/flat.msi"},
        ManifestCase{"pre_release_of_higher_version",
                     ok_body(flat_record(R"("version":"0.3.0-beta.1")")), Outcome::Update,
                     "0.3.0-beta.1", "https://localhost/flat.msi"},
        ManifestCase{"pre_release_of_same_version",
                     ok_body(flat_record(R"("version":"0.2.2-rc.1")")), Outcome::NoUpdate},
        ManifestCase{"build_metadata", ok_body(flat_record(R"("version":"0.2.2+2")")),
                     Outcome::Update, "0.2.2+2", "https://localhost/flat.msi"},
        ManifestCase{"leading_v", ok_body(flat_record(R"("version":"v0.2.3")")), Outcome::Update,
                     "0.2.3", "https://localhost/flat.msi"},
        ManifestCase{"version_as_name", ok_body(flat_record(R"("name":"0.2.3")")), Outcome::Update,
                     "0.2.3", "https://localhost/flat.msi"},
        ManifestCase{"bundle_key_first",
                     ok_body(R"({"version":"0.2.3","platforms":{"windows-x86_64":)" + kEntryPlain +
                             R"(,"windows-x86_64-msi":)" + kEntryMsi + "}}"),
                     Outcome::Update, "0.2.3", "https://localhost/msi.msi"},
        ManifestCase{
            "only_platform_key",
            ok_body(R"({"version":"0.2.3","platforms":{"windows-x86_64":)" + kEntryPlain + "}}"),
            Outcome::Update, "0.2.3", "https://localhost/plain.msi"},
        ManifestCase{"only_nsis_key",
                     ok_body(R"({"version":"0.2.3","platforms":{"windows-x86_64-nsis":)" +
                             kEntryNsis + "}}"),
                     Outcome::Fails},
        ManifestCase{"only_nsis_key_not_newer",
                     ok_body(R"({"version":"0.2.1","platforms":{"windows-x86_64-nsis":)" +
                             kEntryNsis + "}}"),
                     Outcome::Fails},
        ManifestCase{"flat_without_signature",
                     ok_body(R"({"version":"0.2.3","url":"https://localhost/flat.msi"})"),
                     Outcome::Fails},
        ManifestCase{"platforms_and_top_level_url",
                     ok_body(R"({"version":"0.2.3","url":"https://localhost/flat.msi",)"
                             R"("signature":"c2ln","platforms":{"windows-x86_64":)" +
                             kEntryPlain + "}}"),
                     Outcome::Update, "0.2.3", "https://localhost/plain.msi"},
        ManifestCase{"not_json", ok_body("<html>maintenance</html>"), Outcome::Fails},
        ManifestCase{"oversized_but_valid",
                     ok_body(R"({"version":"0.2.3","notes":")" + std::string(1 << 20, 'n') +
                             R"(","url":"https://localhost/flat.msi","signature":"c2ln"})"),
                     Outcome::Fails}),
    [](const auto& row) { return std::string(row.param.name); });

// With two endpoints, a 204 from the first ends the check, so the server logs exactly one request
// and the second URL is never asked.
TEST_F(UpdateExchange, ManifestRequestCarriesTheHeadersAndStopsAt204) {
  server_.set_routes({{"/desktop/latest.json", {{"status", 204}}}});
  const auto result = check_for_update(
      service({server_.url("/desktop/latest.json"), server_.url("/never/asked.json")}));
  ASSERT_TRUE(result.ok());
  EXPECT_FALSE(result.value().has_value());
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["headers"]["Accept"], "application/json");
  EXPECT_EQ(requests[0]["headers"]["User-Agent"], "larkspan-updater/0.2.2");
}

// The route is the filled-in URL: target windows, arch x86_64, current version 0.2.2, bundle type
// msi. The arch placeholder is percent-encoded, and it is filled in as well.
TEST_F(UpdateExchange, EndpointPlaceholdersAreFilledBeforeTheRequest) {
  server_.set_routes({{"/windows/x86_64/latest.json?v=0.2.2&b=msi",
                       ok_body(flat_record(R"("version":"0.2.3")"))}});
  const auto result = check_for_update(
      service({server_.url("/{{target}}/%7B%7Barch%7D%7D/latest.json?v={{current_version}}&"
                           "b={{bundle_type}}")}));
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_TRUE(result.value().has_value());
}

// An endpoint answering 500 and one whose JSON is not a valid record are skipped and the next one
// is asked. A 200 body that is not JSON ends the check with an error, even though a good endpoint
// follows it.
TEST_F(UpdateExchange, FailedEndpointsAreSkippedButABodyThatIsNotJsonEndsTheCheck) {
  server_.set_routes({{"/down.json", {{"status", 500}}},
                      {"/broken.json", ok_body("not json")},
                      {"/invalid.json", ok_body(R"({"version":"0.2"})")},
                      {"/good.json", ok_body(flat_record(R"("version":"0.2.3")"))}});
  const auto skipped = check_for_update(service(
      {server_.url("/down.json"), server_.url("/invalid.json"), server_.url("/good.json")}));
  ASSERT_TRUE(skipped.ok());
  EXPECT_TRUE(skipped.value().has_value());

  const auto stopped =
      check_for_update(service({server_.url("/broken.json"), server_.url("/good.json")}));
  EXPECT_FALSE(stopped.ok());
}

TEST_F(UpdateExchange, RedirectsFollowToAnotherHostButNeverToPlainHttp) {
  const auto plain = HttpsTestServer::plain_http(folder_.path());
  plain.set_routes({{"/desktop/latest.json", ok_body(flat_record(R"("version":"0.2.3")"))}});
  server_.set_routes(
      {{"/desktop/latest.json",
        {{"status", 302}, {"location", server_.url("/moved.json", "127.0.0.1")}}},
       {"/moved.json", ok_body(flat_record(R"("version":"0.2.3")"))},
       {"/insecure.json", {{"status", 302}, {"location", plain.url("/desktop/latest.json")}}}});
  const auto moved = check_for_update(service({server_.url("/desktop/latest.json")}));
  ASSERT_TRUE(moved.ok()) << moved.error().message;
  EXPECT_TRUE(moved.value().has_value());
  EXPECT_FALSE(check_for_update(service({server_.url("/insecure.json")})).ok());
  EXPECT_TRUE(plain.requests().empty()) << "the plain HTTP server was reached";
}

TEST_F(UpdateExchange, TenRedirectsAreFollowedAndTheEleventhIsRefused) {
  // "/hop/<n>" redirects to "/hop/<n-1>"; "/hop/0" holds the release: n redirects in all.
  json routes = {{"/hop/0", ok_body(flat_record(R"("version":"0.2.3")"))}};
  // Builds /hop/1 through /hop/11, so a check from /hop/10 takes ten redirects and a check from
  // /hop/11 takes eleven.
  for (int n = 1; n <= 11; ++n) {
    routes["/hop/" + std::to_string(n)] = {{"status", 302},
                                           {"location", "/hop/" + std::to_string(n - 1)}};
  }
  server_.set_routes(routes);
  const auto ten = check_for_update(service({server_.url("/hop/10")}));
  ASSERT_TRUE(ten.ok()) << ten.error().message;
  EXPECT_TRUE(ten.value().has_value());
  EXPECT_FALSE(check_for_update(service({server_.url("/hop/11")})).ok());
}

// The TLS check fails before any request is sent, so the other server logs nothing.
TEST_F(UpdateExchange, CertificateForAnotherNameIsRefused) {
  const HttpsTestServer other(folder_.path(), certs_.other_cert, certs_.other_key);
  other.set_routes({{"/desktop/latest.json", ok_body(flat_record(R"("version":"0.2.3")"))}});
  EXPECT_FALSE(check_for_update(service({other.url("/desktop/latest.json")})).ok());
  EXPECT_TRUE(other.requests().empty());
}

// Takes connections (the kernel completes them) and never answers on them.
class SilentListener {
 public:
  // The zeroed address has port 0, so bind takes a free loopback port, which getsockname then
  // reads back; any failed step throws.
  SilentListener() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(socket_, 8) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("the silent listener cannot listen");
    }
    // The port is stored in network byte order and is turned back here.
    port_ = ntohs(address.sin_port);
  }
  // Closing the socket drops the connections queued on it, which lets a request stuck on them end.
  ~SilentListener() { ::close(socket_); }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  std::string url(const std::string& path) const {
    // An https URL whose TLS handshake is never answered.
    return "https://localhost:" + std::to_string(port_) + path;
  }

 private:
  int socket_;
  int port_ = 0;
};

// Each stalled endpoint must fail within the one-second limits, and the check must then get the
// release from the good endpoint. The 20 s wait keeps a hung check from blocking the test for
// ever.
TEST_F(UpdateExchange, StalledEndpointFailsInTimeAndTheNextOneIsAsked) {
  using namespace std::chrono_literals;
  // Set before any service is built from transport_ below.
  transport_.connect_time_limit = 1s;
  transport_.stall_time_limit = 1s;
  // Held in optionals so that a hung case can destroy them and free the waiting request.
  std::optional<SilentListener> silent(std::in_place);
  std::filesystem::create_directories(folder_ / "stalling");
  std::optional<HttpsTestServer> stalling(std::in_place, folder_ / "stalling",
                                          certs_.localhost_cert, certs_.localhost_key);
  // Going by the case names: one route sends only an interim 100 status, the other sends headers
  // that promise 100 body bytes; then each falls silent.
  stalling->set_routes(
      {{"/interim.json", {{"stall", "HTTP/1.1 100 Continue\r\n\r\n"}}},
       {"/headers.json", {{"stall", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"}}}});
  server_.set_routes({{"/good.json", ok_body(flat_record(R"("version":"0.2.3")"))}});
  const struct {
    const char* name;
    std::string url;
  } cases[] = {
      {"silent_after_connect", silent->url("/latest.json")},
      {"interim_status_then_silence", stalling->url("/interim.json")},
      {"headers_then_silence", stalling->url("/headers.json")},
  };
  for (const auto& c : cases) {
    // Runs on its own thread so that the test can stop waiting after 20 s.
    auto check = std::async(std::launch::async, [&] {
      return check_for_update(service({c.url, server_.url("/good.json")}));
    });
    if (check.wait_for(20s) != std::future_status::ready) {
      ADD_FAILURE() << c.name << ": the check still waits on the stalled server";
      silent.reset();  // ends the hung request, so that the test can finish
      stalling.reset();
    }
    const auto result = check.get();
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error().message;
    EXPECT_TRUE(result.value().has_value()) << c.name;
  }
}

// Adds a package signed with the test key to the exchange, with routes for each download outcome.
class PackageDownload : public UpdateExchange {
 protected:
  // A release whose package the server holds, signed by the test's key.
  UpdateRelease release(const std::string& package_path) const {
    // The package is written first, since signing reads it from disk.
    testing::write_text(folder_ / "package.msi", package_);
    const auto signature = key_.sign(folder_ / "package.msi", "timestamp:1\tversion:0.2.3");
    auto routes = json{
        {"/desktop/latest.json",
         ok_body(json{{"version", "0.2.3"},
                      {"platforms",
                       {{"windows-x86_64-msi",
                         {{"url", server_.url(package_path)}, {"signature", signature}}}}}}
                     .dump())},
        {"/package.msi", {{"status", 302}, {"location", server_.url("/files/p.msi", "127.0.0.1")}}},
        {"/files/p.msi", {{"body_file", (folder_ / "package.msi").string()}}},
        {"/missing.msi", {{"status", 404}, {"reason", "Not Found"}}},
        {"/endless.msi", {{"endless", true}}}};
    server_.set_routes(routes);
    auto found = check_for_update(service({server_.url("/desktop/latest.json")}));
    // Every download test needs a release, so a failed check throws at once.
    if (!found.ok() || !found.value()) throw std::runtime_error("no release found");
    return *found.value();
  }

  // Eight fixed leading bytes followed by 200000 'x' bytes, 200008 bytes in all.
  const std::string package_ =
      std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(200000, 'x');
};

TEST_F(PackageDownload, FetchesFromTheFinalLocationAndVerifies) {
  std::size_t received = 0;
  std::optional<std::uint64_t> announced;
  int finished = 0;
  // The progress callback gets each chunk's size and the announced total; the finish callback must
  // run exactly once.
  const auto bytes = download_update(
      release("/package.msi"),
      [&](std::size_t chunk, std::optional<std::uint64_t> total) {
        received += chunk;
        announced = total;
      },
      [&] { ++finished; });
  ASSERT_TRUE(bytes.ok()) << bytes.error().message;
  EXPECT_EQ(std::string(bytes.value().begin(), bytes.value().end()), package_);
  EXPECT_EQ(received, package_.size());
  EXPECT_EQ(announced, package_.size());
  EXPECT_EQ(finished, 1);
  const auto requests = server_.requests();
  // The last request went to the redirect target, so the bytes came from the final location.
  EXPECT_EQ(requests.back()["path"], "/files/p.msi");
  EXPECT_EQ(requests.back()["headers"]["Accept"], "application/octet-stream");
  EXPECT_EQ(requests.back()["headers"]["User-Agent"], "larkspan-updater/0.2.2");
}

TEST_F(PackageDownload, StatusOutside2xxNamesCodeAndReason) {
  const auto bytes = download_update(release("/missing.msi"), {}, {});
  ASSERT_FALSE(bytes.ok());
  // The message names both the status code and the reason phrase.
  EXPECT_EQ(bytes.error().message, "Download request failed with status: 404 Not Found");
}

TEST_F(PackageDownload, EndlessBodyFailsAtTheCap) {
  const auto bytes = download_update(release("/endless.msi"), {}, {});
  ASSERT_FALSE(bytes.ok());
  // The endless route keeps sending, so only the size cap can stop the download.
  EXPECT_THAT(bytes.error().message, ::testing::HasSubstr("larger than allowed"));
}

// The signature covers the old bytes; one byte added on the server makes verification fail.
TEST_F(PackageDownload, PackageChangedOnTheServerFailsVerification) {
  const auto signed_release = release("/package.msi");
  testing::write_text(folder_ / "package.msi", package_ + "!");
  EXPECT_FALSE(download_update(signed_release, {}, {}).ok());
}

}  // namespace
}  // namespace larkspan
