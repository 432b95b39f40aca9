#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_icon.h"

namespace larkspan {

// One window the runtime creates at start, hidden, with its web view.
struct WindowOptions {
  std::string label;
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  bool center = false;
  bool visible = true;
};

// An answer of the embedded-files address.
struct AssetAnswer {
  int status = 200;
  std::string content_type;
  std::vector<std::uint8_t> body;
};

// What the command channel knows of one page call before deciding it.
struct ChannelCall {
  std::string key;
  std::string call_key;
  std::string caller_url;
  std::string window_label;
  std::string webview_label;
};

// The access decision on one call.
struct ChannelDecision {
  enum class Kind { dropped, refused, to_service, to_dispatcher };
  Kind kind = Kind::dropped;
  std::string text;  // the refusal text, or the line written for a dropped call
  std::string service;
  std::string command;
};

// Everything the runtime answers from, fixed for the run.
struct AppSetup {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<WindowOptions> windows;
  std::optional<RgbaImage> window_icon;
  // Injected into the top frame of every document, in order, at document start. The text
  // kCallKeyToken is replaced with this run's call key, kMessageLimitToken with the longest
  // page message the channel reads.
  std::vector<std::string> page_scripts;
  std::function<AssetAnswer(std::string_view request_uri)> serve_asset;
  std::function<ChannelDecision(const ChannelCall& call, std::string_view run_call_key)> admit_call;
  std::function<std::string(std::string_view name)> not_found_text;
  // Looked up while the web engine starts, so the startup page's first request to the server
  // does not wait for the name; empty for none.
  std::string server_host;
};

inline constexpr std::string_view kCallKeyToken = "@LARKSPAN_CALL_KEY@";
inline constexpr std::string_view kMessageLimitToken = "@LARKSPAN_MESSAGE_LIMIT@";

}  // namespace larkspan
