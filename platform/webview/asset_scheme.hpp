#pragma once
// The in-process scheme app://localhost: the embedded interface served from the asset
// table, large files decompressed off the main thread, documents with their
// content-security policy (content_policy.hpp).

#include <memory>
#include <string>

#include "platform/context/asset_table.hpp"
#include "platform/webview/gobject.hpp"
#include "platform/webview/lazy_pool.hpp"
#include "platform/webview/main_queue.hpp"
#include "platform/webview/test_hooks.hpp"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace velmora::shell {

class AssetScheme {
 public:
  // The documents' content-security policy is settled here, once.
  AssetScheme(const AssetTable& assets, LazyPool& blocking, MainQueue& main, TestHooks& hooks);

  // Registers the scheme (secure, CORS-enabled) on the context every window uses.
  void register_on(WebKitWebContext* context);

 private:
  void on_request(WebKitURISchemeRequest* raw);
  std::shared_ptr<ServedAsset> load(std::string key) const;
  void finish(GRef<WebKitURISchemeRequest> request, std::shared_ptr<ServedAsset> asset);

  const AssetTable& assets_;
  LazyPool& blocking_;
  MainQueue& main_;
  TestHooks& hooks_;
  std::string policy_;
};

// Main thread: answers `request` with the file (200, its type and length, a document's policy).
void respond_asset(WebKitURISchemeRequest* request, ServedAsset& asset);

}  // namespace velmora::shell
