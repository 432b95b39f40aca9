#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shell_runtime.h"

namespace larkspan::testing {

// A window that records each operation in the runtime's shared call log; any operation can
// be made to fail.
class RecordingWindow final : public ShellWindow {
 public:
  RecordingWindow(std::string label, std::vector<std::string>& log, std::mutex& mutex)
      : label_(std::move(label)), log_(log), mutex_(mutex) {}

  const std::string& label() const override { return label_; }
  bool unminimize() override { return record("unminimize"); }
  bool show() override { return record("show"); }
  bool focus() override { return record("focus"); }
  bool hide() override { return record("hide"); }
  bool run_script(std::string_view script) override {
    return record("run_script " + std::string(script));
  }

  std::vector<std::string> failing;  // operation names that report failure

 private:
  bool record(const std::string& call) {
    std::lock_guard lock(mutex_);
    log_.push_back(label_ + "." + call);
    for (const auto& name : failing) {
      if (call.rfind(name, 0) == 0) return false;
    }
    return true;
  }

  std::string label_;
  std::vector<std::string>& log_;
  std::mutex& mutex_;
};

// Runs everything inline on the calling thread and records every call in order.
class InMemoryRuntime final : public ShellRuntime {
 public:
  StateRegistry& state() override { return state_; }

  std::shared_ptr<ShellWindow> find_window(std::string_view label) override {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : it->second;
  }

  bool deliver_event(std::string_view name, std::string_view payload_json) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("event " + std::string(name) + " " + std::string(payload_json));
    return true;
  }

  void exit_shell(int code) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("exit " + std::to_string(code));
  }

  void show_notice(DesktopNotice notice) override {
    std::lock_guard lock(mutex_);
    notices_.push_back(notice);
    calls_.push_back("notice " + notice.title);
  }

  void spawn_task(std::function<void()> task) override { task(); }
  void run_on_ui(std::function<void()> work) override { work(); }
  std::vector<std::string> process_args() override { return args; }
  void prepare_exit() override {
    std::lock_guard lock(mutex_);
    calls_.push_back("prepare_exit");
  }
  // Tests that reach this expect it: it throws so the test can observe the exit code.
  [[noreturn]] void exit_process(int code) override { throw ProcessExit{code}; }

  struct ProcessExit {
    int code;
  };
  std::vector<std::string> args{"/usr/bin/larkspan"};

  std::shared_ptr<RecordingWindow> add_window(const std::string& label) {
    std::lock_guard lock(mutex_);
    auto window = std::make_shared<RecordingWindow>(label, calls_, mutex_);
    windows_[label] = window;
    return window;
  }

  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<DesktopNotice> notices() const {
    std::lock_guard lock(mutex_);
    return notices_;
  }

 private:
  mutable std::mutex mutex_;
  StateRegistry state_;
  std::map<std::string, std::shared_ptr<RecordingWindow>> windows_;
  std::vector<std::string> calls_;
  std::vector<DesktopNotice> notices_;
};

}  // namespace larkspan::testing
