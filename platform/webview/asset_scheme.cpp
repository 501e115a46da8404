// The in-process scheme app://localhost over WebKit's URI scheme requests.

#include "platform/webview/asset_scheme.hpp"

#include <webkit2/webkit2.h>

#include <asio/post.hpp>

#include "platform/webview/content_policy.hpp"
#include "platform/webview/origin.hpp"
#include "platform/webview/start_marks.hpp"

namespace velmora::shell {
namespace {

// Above this size a file is decompressed off the main thread (about a millisecond).
constexpr std::size_t kInlineAssetBytes = 256 * 1024;

// Builds the policy text from the table's script hashes and the connect origins in the list file.
// If that file is absent the list is empty text, and settings named in it are looked up through
// the hooks.
std::string policy_of(const AssetTable& assets, const TestHooks& hooks) {
  auto file = assets.get(kContentPolicyFile);
  const std::string list = file ? std::string(file->begin(), file->end()) : std::string();
  return document_policy(assets.script_hashes(), connect_origins(list, [&hooks](const std::string& setting) {
                           return hooks.ui_setting(setting);
                         }));
}

}  // namespace

AssetScheme::AssetScheme(const AssetTable& assets, LazyPool& blocking, MainQueue& main, TestHooks& hooks)
    : assets_(assets), blocking_(blocking), main_(main), hooks_(hooks), policy_(policy_of(assets, hooks)) {}

// WebKit keeps the bare `this` with no destroy callback, so this object must outlive every request
// the context can still deliver.
void AssetScheme::register_on(WebKitWebContext* context) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  std::string scheme(kAppScheme);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(),
      +[](WebKitURISchemeRequest* request, gpointer self) { static_cast<AssetScheme*>(self)->on_request(request); },
      this, nullptr);
}

void AssetScheme::on_request(WebKitURISchemeRequest* raw) {
  // The callback only borrows `raw`; the added reference keeps the request alive when its answer
  // comes after this function has returned.
  GRef<WebKitURISchemeRequest> request(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(raw)));
  std::string uri = webkit_uri_scheme_request_get_uri(raw);
  if (origin_of(uri) != kAppOrigin) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
    webkit_uri_scheme_request_finish_error(raw, error);
    g_error_free(error);
    return;
  }
  // Small files are answered at once; large ones are decompressed on the blocking
  // pool, so that a page's many requests do not queue behind one another.
  std::string key = resolve_asset_key(assets_, uri);
  // The limit is inclusive: 262144 bytes are still loaded inline, 262145 go to the pool. A key
  // without a slot has nothing to decompress and also stays inline.
  const AssetTable::Slot* slot = assets_.find(key);
  if (!slot || slot->size <= kInlineAssetBytes) {
    finish(std::move(request), load(std::move(key)));
    return;
  }
  // Ownership of the reference travels as a plain pointer through both lambdas and is taken up
  // again in the one run by the main queue, so the pool thread never touches the request itself.
  auto* req = request.release();
  asio::post(blocking_.executor(), [this, req, key = std::move(key)]() mutable {
    auto asset = load(std::move(key));
    main_.post([this, req, asset] { finish(GRef<WebKitURISchemeRequest>(req), asset); });
  });
}

// The resolved file, decompressed, with its content type.
std::shared_ptr<ServedAsset> AssetScheme::load(std::string key) const {
  auto asset = std::make_shared<ServedAsset>();
  if (auto bytes = assets_.get(key)) asset->bytes = std::move(*bytes);
  asset->mime_type = mime_type_for(key, asset->bytes);
  // A prefix test, so a type with a parameter such as "text/html; charset=utf-8" gets the policy
  // too.
  if (asset->mime_type.starts_with("text/html")) asset->content_policy = policy_;
  // Moved last, because the lookup and the type detection above still read `key`.
  asset->key = std::move(key);
  return asset;
}

void AssetScheme::finish(GRef<WebKitURISchemeRequest> request, std::shared_ptr<ServedAsset> asset) {
  // A true result means the hook has taken the request over: nothing is answered or marked here.
  if (hooks_.defer_asset(request, asset)) return;
  respond_asset(request.get(), *asset);
  start_mark("served", asset->key);
}

// Moves the bytes out of `asset`, so each asset can be answered with only once; its key remains
// for the start mark.
void respond_asset(WebKitURISchemeRequest* request, ServedAsset& asset) {
  auto holder = std::make_unique<std::vector<std::uint8_t>>(std::move(asset.bytes));
  const std::size_t length = holder->size();
  const auto size = static_cast<gint64>(length);
  const void* data = holder->data();
  // The GBytes takes over the heap-held vector without copying and deletes it when its last
  // reference goes. The stream holds its own reference, which is why the local one can be dropped
  // right after.
  GBytes* bytes = g_bytes_new_with_free_func(
      data, length, +[](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, holder.release());
  GRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GRef<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_content_type(response.get(), asset.mime_type.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  // Without explicit headers, scripts reading the response (fetch) see no type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", asset.mime_type.c_str());
  soup_message_headers_replace(headers, "Content-Length", std::to_string(length).c_str());
  // Empty for anything but HTML, and then the header is left out.
  if (!asset.content_policy.empty())
    soup_message_headers_replace(headers, "Content-Security-Policy", asset.content_policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace velmora::shell
