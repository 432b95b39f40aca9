/*
 * Makes TLS fixtures for update download tests. TestCertificates runs the openssl command line to
 * make a one-day CA and two leaf certificates it signs; HttpsTestServer starts a Python server
 * process and talks to it only through files in the given folder: the routes it serves, written by
 * the test as JSON, a log of one JSON line per request, and a port file that shows the server is
 * listening. Construction blocks until that port file appears.
 */
#pragma once

#include <signal.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "updates/update_test_support.h"

namespace larkspan::testing {

// A test certificate authority and two server certificates made with openssl: one for
// localhost (and 127.0.0.1), one for a name the tests never connect to.
struct TestCertificates {
  fs::path ca;
  fs::path localhost_cert, localhost_key;
  fs::path other_cert, other_key;

  explicit TestCertificates(const fs::path& folder)
      : ca(folder / "ca.pem"),
        localhost_cert(folder / "localhost.pem"),
        localhost_key(folder / "localhost.key"),
        other_cert(folder / "other.pem"),
        other_key(folder / "other.key") {
    const auto ca_key = folder / "ca.key";
    // The CA comes first and its key stays on disk as ca.key, because issue signs each server
    // certificate with that key.
    check(run_program({"openssl",
                       "req",
                       "-x509",
                       "-newkey",
                       "ec",
                       "-pkeyopt",
                       "ec_paramgen_curve:prime256v1",
                       "-nodes",
                       "-keyout",
                       ca_key.string(),
                       "-out",
                       ca.string(),
                       "-days",
                       "1",
                       "-subj",
                       "/CN=Larkspan Test CA",
                       "-addext",
                       "basicConstraints=critical,CA:TRUE",
                       "-addext",
                       "keyUsage=critical,keyCertSign,cRLSign"}));
    // The localhost certificate names both the host name and the IP, so either form of URL matches
    // it.
    issue(folder, "localhost", "DNS:localhost,IP:127.0.0.1", localhost_cert, localhost_key);
    issue(folder, "other.test", "DNS:other.test", other_cert, other_key);
  }

 private:
  static void check(int status) {
    if (status != 0) throw std::runtime_error("openssl failed");
  }

  void issue(const fs::path& folder, const std::string& name, const std::string& alt_names,
             const fs::path& cert, const fs::path& key) const {
    const auto request = folder / (name + ".csr");
    const auto extensions = folder / (name + ".ext");
    // The extension file makes the leaf a non-CA server certificate with these alternative names;
    // the x509 step applies it through -extfile.
    write_text(extensions, "subjectAltName=" + alt_names +
                               "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    check(run_program({"openssl", "req", "-newkey", "ec", "-pkeyopt",
                       "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key.string(), "-out",
                       request.string(), "-subj", "/CN=" + name}));
    check(run_program({"openssl", "x509", "-req", "-in", request.string(), "-CA", ca.string(),
                       "-CAkey", (folder / "ca.key").string(), "-CAcreateserial", "-out",
                       cert.string(), "-days", "1", "-extfile", extensions.string()}));
  }
};

// The loopback HTTPS server of https_server.py, stopped by its pid when the test ends.
class HttpsTestServer {
 public:
  // The server takes its name from the certificate stem, so servers for different certificates in
  // one folder keep separate routes, log and port files.
  HttpsTestServer(const fs::path& folder, const fs::path& cert, const fs::path& key)
      : HttpsTestServer(folder, cert.stem().string(),
                        {"--cert", cert.string(), "--key", key.string()}) {}

  // The same server speaking plain HTTP, for what must never be reached over it.
  static HttpsTestServer plain_http(const fs::path& folder) {
    return HttpsTestServer(folder, "plain-http", std::vector<std::string>{});
  }

  ~HttpsTestServer() { stop(); }
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  // "<scheme>://<host>:<port><path>"
  std::string url(const std::string& path, const std::string& host = "localhost") const {
    return scheme_ + "://" + host + ":" + std::to_string(port_) + path;
  }

  void set_routes(const nlohmann::json& routes) const { write_text(routes_, routes.dump()); }

  // Every request so far: its path and headers.
  std::vector<nlohmann::json> requests() const {
    std::vector<nlohmann::json> lines;
    std::istringstream log(read_text(log_));
    // Each log line is one JSON object, parsed in order.
    for (std::string line; std::getline(log, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

 private:
  HttpsTestServer(const fs::path& folder, const std::string& name,
                  const std::vector<std::string>& tls_arguments)
      : routes_(folder / ("routes-" + name + ".json")),
        log_(folder / ("requests-" + name + ".log")),
        scheme_(tls_arguments.empty() ? "http" : "https") {
    const auto port_file = folder / ("port-" + name);
    // The routes file is written as an empty object so it exists before the process starts.
    set_routes(nlohmann::json::object());
    std::vector<std::string> argv{
        LARKSPAN_PYTHON3, LARKSPAN_HTTPS_SERVER, "--routes",    routes_.string(),
        "--log",          log_.string(),         "--port-file", port_file.string()};
    argv.insert(argv.end(), tls_arguments.begin(), tls_arguments.end());
    // pid_ is set before the wait, so the timeout path can stop the child.
    pid_ = start_program(argv);
    // Polls every 20 ms for up to 15 seconds; a throwing constructor never runs the destructor, so
    // the child is stopped here before the throw.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!fs::exists(port_file)) {
      if (std::chrono::steady_clock::now() > deadline) {
        stop();
        throw std::runtime_error("the test server did not start");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    port_ = std::stoi(read_text(port_file));
  }

  void stop() {
    // pid_ is 0 before a start and after a stop, so a repeated stop does nothing.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // waitpid reaps the child, so no finished process is left behind.
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  fs::path routes_;
  fs::path log_;
  std::string scheme_;
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace larkspan::testing
