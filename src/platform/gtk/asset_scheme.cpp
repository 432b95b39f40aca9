/*
 * Serves the embedded-files scheme to WebKit: each request's URI goes to the stored server
 * function, and its answer becomes a scheme response with status, content type and body. The
 * server function is heap-owned by the web context and freed by its destroy callback.
 */
#include "platform/gtk/asset_scheme.h"

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/web_window.h"

namespace larkspan {
namespace {

using Server = std::function<AssetAnswer(std::string_view)>;

void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& serve = *static_cast<Server*>(data);
  // The answer lives on the heap so its body can back the bytes object without a copy; it is
  // deleted when the last reference to those bytes goes.
  auto* answer = new AssetAnswer(serve(webkit_uri_scheme_request_get_uri(request)));
  // The stream reads the answer's bytes in place and frees them with it.
  GBytes* bytes = g_bytes_new_with_free_func(
      answer->body.data(), answer->body.size(),
      [](gpointer owned) { delete static_cast<AssetAnswer*>(owned); }, answer);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes))));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer->status),
                                        nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer->content_type.c_str());
  // Only this reference is dropped; the stream holds its own, so the answer lives until the
  // response has been read.
  g_bytes_unref(bytes);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, Server serve) {
  webkit_web_context_register_uri_scheme(
      context, kAssetScheme, &serve_request, new Server(std::move(serve)),
      [](gpointer owned) { delete static_cast<Server*>(owned); });
  // Registered as secure so WebKit treats documents from this scheme like those from a secure
  // origin.
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), kAssetScheme);
}

}  // namespace larkspan
