/*
 * Turns a shared ShellContext into the AppSetup the shell runs with. It copies the names and the
 * windows marked for creation. It also installs callbacks that serve embedded assets and admit
 * page command calls through the context's authority. The callbacks capture the shared_ptr, so the
 * context stays alive as long as any copy of them exists.
 */
#include "app/app_setup_from_context.h"

#include "access/command_authority.h"
#include "assets/asset_request.h"

namespace larkspan {
namespace {

// The dropped kind, and any value outside the listed enumerators, both map to dropped.
ChannelDecision::Kind decision_kind(Admission::Kind kind) {
  switch (kind) {
    case Admission::Kind::refused:
      return ChannelDecision::Kind::refused;
    case Admission::Kind::to_service:
      return ChannelDecision::Kind::to_service;
    case Admission::Kind::to_dispatcher:
      return ChannelDecision::Kind::to_dispatcher;
    case Admission::Kind::dropped:
      break;
  }
  return ChannelDecision::Kind::dropped;
}

WindowOptions window_options(const WindowSpec& spec) {
  return {spec.label,     spec.title,      spec.width,  spec.height,
          spec.min_width, spec.min_height, spec.center, spec.visible};
}

}  // namespace

AppSetup app_setup_from_context(std::shared_ptr<const ShellContext> context) {
  AppSetup setup;
  setup.product_name = context->config.product_name;
  setup.version = context->config.version;
  setup.identifier = context->config.identifier;
  for (const auto& spec : context->config.window_specs) {
    // Specs without `create` are skipped.
    if (spec.create) setup.windows.push_back(window_options(spec));
  }
  setup.window_icon = context->default_window_icon;
  setup.page_scripts.assign(context->api_scripts.begin(), context->api_scripts.end());
  setup.serve_asset = [context](std::string_view request_uri) {
    AssetResponse response = serve_asset(context->assets, request_uri);
    return AssetAnswer{response.status, std::move(response.content_type), std::move(response.body)};
  };
  setup.admit_call = [context](const ChannelCall& call, std::string_view run_call_key) {
    Admission admission = admit_call(context->authority,
                                     CommandCallInfo{call.key, call.call_key, call.caller_url,
                                                     call.window_label, call.webview_label},
                                     run_call_key);
    // The admission's grants are not carried into the ChannelDecision; only kind, text, service
    // and command are passed on.
    return ChannelDecision{decision_kind(admission.kind), std::move(admission.text),
                           std::move(admission.service), std::move(admission.command)};
  };
  setup.not_found_text = [](std::string_view name) { return not_found_text(name); };
  setup.server_host = context->server_host;
  return setup;
}

}  // namespace larkspan
