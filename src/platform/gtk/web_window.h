#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "platform/app_setup.h"
#include "platform/shell_window.h"

namespace larkspan {

class GtkShellRuntime;

// A top-level GTK window holding one web view with the same label. The page scripts are
// injected into the top frame of every document, and the command channel listens on it.
// Operations requested from another thread are posted to the UI thread; none can fail.
class WebWindow final : public ShellWindow {
 public:
  static std::shared_ptr<WebWindow> create(GtkShellRuntime& runtime, const WindowOptions& options);

  const std::string& label() const override { return label_; }
  Result<void> unminimize() override;
  Result<void> show() override;
  Result<void> focus() override;
  Result<void> hide() override;
  Result<void> run_script(std::string_view script) override;

  // Hands the event to the listeners registered in this page at this moment.
  Result<void> deliver_event(std::string_view name, std::string_view payload_json);
  WebKitWebView* view() const { return view_; }
  GtkWindow* gtk_window() const { return window_; }

  WebWindow(GtkShellRuntime& runtime, std::string label)
      : runtime_(runtime), label_(std::move(label)) {}

 private:
  template <class Operation>
  Result<void> on_ui(Operation operation);
  void build(const WindowOptions& options);
  void connect_signals(WebKitUserContentManager* content);

  GtkShellRuntime& runtime_;
  std::string label_;
  GtkWindow* window_ = nullptr;  // owned by GTK for the life of the program
  WebKitWebView* view_ = nullptr;
};

// The address at which every window opens: the root of the embedded files.
inline constexpr const char* kAppBaseAddress = "larkspan://localhost/";
inline constexpr const char* kAssetScheme = "larkspan";
// The name under which the page scripts reach the command channel.
inline constexpr const char* kChannelName = "larkspan";

}  // namespace larkspan
