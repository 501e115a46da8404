/*
 * Performs one blocking GET and collects the body in memory. http_get hands libcurl a Sink that
 * points at the response's body; on_data fills it during curl_easy_perform and stops the transfer
 * once the limit would be passed. The outcome is judged only afterwards, size first, then
 * transport, then status.
 */
#include "platform/plugins/updater/fetch.hpp"

#include <curl/curl.h>

#include <memory>

namespace velmora::plugins {
namespace {

struct Sink {
  std::string* body;
  std::size_t max;
  bool overflow = false;
};

// Returning anything but the byte count makes libcurl abort, so the overflow flag is what tells an
// oversize body from a real write error. A body of exactly max bytes still passes.
std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (sink->body->size() + n > sink->max) {
    sink->overflow = true;
    return 0;  // aborts the transfer
  }
  sink->body->append(data, n);
  return n;
}

// The static local runs the global initialisation once, even with several threads calling; a
// failure is remembered and not retried.
bool curl_ready() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

}  // namespace

Result<FetchResponse> http_get(const std::string& url, const FetchLimits& limits) {
  if (!curl_ready()) return fail("the HTTP library could not be initialised");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return fail("the HTTP library could not be initialised");
  FetchResponse response;
  Sink sink{&response.body, limits.max_bytes};
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for its time-outs, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // curl_easy_setopt is variadic and converts nothing, so numbers must be passed as exactly long
  // or curl_off_t.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connect_timeout.count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(limits.total_timeout.count()));
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Velmora-Updater");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  // Refuses early when the server announces too large a length; on_data covers bodies of
  // unannounced length.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
  const CURLcode code = curl_easy_perform(c);
  if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED)
    return fail("the download is larger than " + std::to_string(limits.max_bytes) + " bytes");
  // The buffer may stay empty on some errors, hence the generic text as a fallback.
  if (code != CURLE_OK) return fail(std::string("request failed: ") + (error[0] ? error : curl_easy_strerror(code)));
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  return response;
}

}  // namespace velmora::plugins
