/*
 * Test doubles for the shell's platform layer that do everything synchronously and write what they
 * were asked for into one ordered log. InMemoryRuntime owns the log and its mutex. Each
 * RecordingWindow made by add_window holds references to both, so window operations, events,
 * exits, notices and prepare_exit interleave in the order they happened. Tests read the log
 * through calls(), which copies it under the lock. RecordingTray keeps the items and icon it built
 * for inspection through recording_tray(), and failures are chosen per object before the code
 * under test runs.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/shell_runtime.h"
#include "platform/ui_thread_check.h"

namespace larkspan::testing {

// A window that records each operation in the runtime's shared call log; any operation can
// be made to fail.
class RecordingWindow final : public ShellWindow {
 public:
  // The log and mutex belong to the runtime, which must outlive the window.
  RecordingWindow(std::string label, std::vector<std::string>& log, std::mutex& mutex)
      : label_(std::move(label)), log_(log), mutex_(mutex) {}

  const std::string& label() const override { return label_; }
  Result<void> unminimize() override { return record("unminimize"); }
  Result<void> show() override { return record("show"); }
  Result<void> focus() override { return record("focus"); }
  Result<void> hide() override { return record("hide"); }
  Result<void> run_script(std::string_view script) override {
    return record("run_script " + std::string(script));
  }

  std::vector<std::string> failing;  // operation names that report failure

 private:
  // The call is logged before failing is checked, so a failing step still appears in the log.
  // Names match as prefixes: a window labelled main with failing {"focus"} logs "main.focus" and
  // returns "focus failed".
  Result<void> record(const std::string& call) {
    std::lock_guard lock(mutex_);
    log_.push_back(label_ + "." + call);
    for (const auto& name : failing) {
      if (call.rfind(name, 0) == 0) return Error{name + " failed"};
    }
    return {};
  }

  std::string label_;
  std::vector<std::string>& log_;
  std::mutex& mutex_;
};

// A tray that records what it is asked to build; any step can be made to fail.
class RecordingTray final : public TrayService {
 public:
  struct Item final : TrayItem {
    Item(std::string item_id, std::string item_label, bool item_enabled)
        : id_(std::move(item_id)), label(std::move(item_label)), enabled(item_enabled) {}
    const std::string& id() const override { return id_; }
    Result<void> set_label(const std::string& text) override {
      label = text;
      return {};
    }
    Result<void> set_enabled(bool value) override {
      enabled = value;
      return {};
    }
    std::string id_;
    std::string label;
    bool enabled;
  };
  struct Menu final : TrayMenu {
    std::vector<std::shared_ptr<TrayItem>> items;
  };

  // Fails only when failing equals "item " plus this id. Otherwise the item is kept in items, so a
  // test can read its label and enabled state after later set_label or set_enabled calls.
  Result<std::shared_ptr<TrayItem>> create_item(const std::string& id, const std::string& label,
                                                bool enabled) override {
    if (failing == "item " + id) return Error{"no item " + id};
    auto item = std::make_shared<Item>(id, label, enabled);
    items.push_back(item);
    return std::shared_ptr<TrayItem>(item);
  }
  // Built menus are not kept; only the failure can be chosen.
  Result<std::shared_ptr<TrayMenu>> create_menu(
      std::vector<std::shared_ptr<TrayItem>> menu_items) override {
    if (failing == "menu") return Error{"no menu"};
    auto menu = std::make_shared<Menu>();
    menu->items = std::move(menu_items);
    return std::shared_ptr<TrayMenu>(menu);
  }
  Result<void> build_icon(TrayIconSpec spec) override {
    if (failing == "icon") return Error{"no icon"};
    icon = std::move(spec);
    return {};
  }

  std::string failing;  // "item <id>", "menu" or "icon"
  std::vector<std::shared_ptr<Item>> items;
  std::optional<TrayIconSpec> icon;
};

// Runs everything inline on the calling thread and records every call in order.
class InMemoryRuntime final : public ShellRuntime {
 public:
  // `process_args`: the arguments the process was started with, the program first. The thread
  // that makes the runtime drives it, so it stands for the UI thread.
  explicit InMemoryRuntime(std::vector<std::string> process_args = {"/usr/bin/larkspan"})
      : args_(std::move(process_args)) {
    // Marks the constructing thread as the UI thread, so code that checks it passes when tests
    // call in directly.
    mark_ui_thread();
  }

  StateRegistry& state() override { return state_; }

  std::shared_ptr<ShellWindow> find_window(std::string_view label) override {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(std::string(label));
    return it == windows_.end() ? nullptr : it->second;
  }

  Result<void> deliver_event(std::string_view name, std::string_view payload_json) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("event " + std::string(name) + " " + std::string(payload_json));
    return {};
  }

  void exit_shell(int code) override {
    std::lock_guard lock(mutex_);
    calls_.push_back("exit " + std::to_string(code));
  }

  void show_notice(DesktopNotice notice) override {
    std::lock_guard lock(mutex_);
    notices_.push_back(notice);
    // A notice appears both in notices() and in the log as "notice <title>".
    calls_.push_back("notice " + notice.title);
  }

  // Tasks and UI work run at once on the caller, so their effects are in the log when the call
  // returns.
  void spawn_task(std::function<void()> task) override { task(); }
  void run_on_ui(std::function<void()> work) override { work(); }
  std::vector<std::string> process_args() override { return args_; }
  std::optional<std::string> data_dir() override { return data_folder; }
  TrayService& tray() override { return tray_; }
  std::optional<RgbaImage> default_window_icon() override { return window_icon; }
  void prepare_exit() override {
    std::lock_guard lock(mutex_);
    calls_.push_back("prepare_exit");
  }
  // Tests that reach this expect it: it throws so the test can observe the exit code.
  [[noreturn]] void exit_process(int code) override { throw ProcessExit{code}; }

  // Thrown by exit_process, never returned; a test catches it to read the code.
  struct ProcessExit {
    int code;
  };
  std::optional<std::string> data_folder;
  // A 1x1 image of four bytes, returned by default_window_icon until a test replaces or clears it.
  std::optional<RgbaImage> window_icon = RgbaImage{1, 1, {0, 0, 0, 255}};

  // Assigning by label replaces any earlier window with that label. The returned pointer lets the
  // test set failing.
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
  RecordingTray& recording_tray() { return tray_; }
  std::vector<DesktopNotice> notices() const {
    std::lock_guard lock(mutex_);
    return notices_;
  }

 private:
  std::vector<std::string> args_;
  mutable std::mutex mutex_;
  StateRegistry state_;
  RecordingTray tray_;
  std::map<std::string, std::shared_ptr<RecordingWindow>> windows_;
  std::vector<std::string> calls_;
  std::vector<DesktopNotice> notices_;
};

}  // namespace larkspan::testing
