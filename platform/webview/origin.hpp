#pragma once
// Which content counts as the program's own. The answer always comes from the URI that
// WebKit reports for the view and the calling frame, never from the message itself.

#include <string>
#include <string_view>

namespace velmora::shell {

// The in-process scheme that serves the embedded interface. Distinct from the deep-link
// scheme "velmora".
inline constexpr std::string_view kAppScheme = "app";
inline constexpr std::string_view kAppHost = "localhost";
inline constexpr std::string_view kAppOrigin = "app://localhost";

// "scheme://host[:port]" of an absolute hierarchical URL, lower-cased; empty when the
// URL has no authority or carries user information.
std::string origin_of(std::string_view url);

// True when `uri` is content of the in-process scheme or, when `dev_origin` is given
// (development builds only), of the development server.
bool is_local_uri(std::string_view uri, std::string_view dev_origin = {});

// A call counts as local only when both the view and the frame that sent it show local
// content: a remote page in the view, or a remote frame inside a local page, is not.
inline bool caller_is_local(std::string_view view_uri, std::string_view frame_uri, std::string_view dev_origin = {}) {
  return is_local_uri(view_uri, dev_origin) && is_local_uri(frame_uri, dev_origin);
}

}  // namespace velmora::shell
