/*
 * Test doubles for the updater's platform seams: an HTTP transport with canned answers, a program
 * launcher and a tray item. Each one records what it was asked in public fields that the tests
 * read, and public flags choose which calls fail.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http_transport.h"
#include "platform/launching/launcher.h"
#include "platform/tray/tray_item.h"

namespace larkspan::testing {

// Answers each URL with a canned response; unknown URLs fail like an unreachable host.
class FakeTransport final : public HttpTransport {
 public:
  // Every request is recorded, even a failing one, so tests can check which URLs were tried and in
  // what order.
  Result<HttpResponse> get(const HttpRequest& request) override {
    requested.push_back(request.url);
    const auto it = responses.find(request.url);
    if (it == responses.end()) return Error{"could not connect"};
    return it->second;
  }
  std::optional<std::string> normalize_url(std::string_view text) const override {
    if (!text.starts_with("https://")) return std::nullopt;
    return std::string(text);
  }

  // A 200 OK answer carrying the body, with the body's size as the third field.
  static HttpResponse ok(std::string_view body) {
    return {200, "OK", body.size(), {body.begin(), body.end()}};
  }

  std::map<std::string, HttpResponse> responses;
  std::vector<std::string> requested;
};

// Records each start; `starts` decides whether the start succeeds.
class RecordingLauncher final : public Launcher {
 public:
  // The start is recorded before its outcome is decided, so a failed start still shows in started.
  Result<void> start(const std::string& program, const std::string& parameters) override {
    started.push_back({program, parameters});
    if (!starts) return Error{"the program did not start"};
    return {};
  }

  struct Start {
    std::string program;
    std::string parameters;
  };
  std::vector<Start> started;
  bool starts = true;
};

// A tray item that records its changes; either change can be made to fail.
class RecordingTrayItem final : public TrayItem {
 public:
  const std::string& id() const override { return id_; }
  Result<void> set_label(const std::string& text) override {
    calls.push_back("label " + text);
    // on_change runs before the outcome is returned, so a test can act during a change, a refused
    // one included.
    if (on_change) on_change();
    if (label_fails) return Error{"the label was refused"};
    return {};
  }
  Result<void> set_enabled(bool enabled) override {
    calls.push_back(enabled ? "enable" : "disable");
    if (on_change) on_change();
    if (enable_fails) return Error{"the change was refused"};
    return {};
  }

  std::vector<std::string> calls;
  bool label_fails = false;
  bool enable_fails = false;
  std::function<void()> on_change;

 private:
  // The same id for every instance.
  std::string id_ = "update";
};

}  // namespace larkspan::testing
