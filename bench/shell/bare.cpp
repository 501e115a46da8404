// The yardstick: a bare WebKitGTK program that shows the same interface files
// from memory, prints "loaded" at the page's load event, then times
// page-to-native round trips on the native side exactly as the shell's bench
// mode does. Its start-up marks carry the names of the shell's matching phases.
// It serves the page from the shell's origin (app://localhost) and hands it the
// interface settings the shell's test build takes from
// VELMORA_TEST_UI_SETTINGS, so both pages talk to the same stand-ins.
//   bench_shell_bare <interface folder> <round trips>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/webview/round_trips.hpp"
#include "platform/webview/start_marks.hpp"

namespace {

using velmora::shell::print_start_mark;

// Filled in main before GTK starts and left unchanged afterwards, because serve hands out pointers
// into these strings. Keys begin with a slash.
std::map<std::string, std::string> files;
velmora::shell::RoundTrips trips;
WebKitWebView* view;

// The types the shell's scheme answers for the interface's files (an image
// served as bytes of no type is not drawn, and the page would differ from the
// shell's).
const char* type_of(const std::string& path) {
  static const std::pair<const char*, const char*> types[] = {
      {".html", "text/html"},   {".js", "text/javascript"},
      {".css", "text/css"},     {".json", "application/json"},
      {".txt", "text/plain"},   {".svg", "image/svg+xml"},
      {".png", "image/png"},    {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},  {".webp", "image/webp"},
      {".gif", "image/gif"},    {".ico", "image/x-icon"},
      {".woff2", "font/woff2"}, {".woff", "font/woff"},
      {".ttf", "font/ttf"},     {".eot", "application/vnd.ms-fontobject"},
      {".mp4", "video/mp4"},
  };
  for (const auto& [ending, type] : types)
    if (path.ends_with(ending)) return type;
  return "application/octet-stream";
}

// A path without a file gets /index.html, so routes handled by the page still load. The type
// follows the key that was found, not the requested path: /dashboard is answered as text/html.
void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  auto it = files.find(path);
  if (it == files.end()) it = files.find("/index.html");
  // Wraps the stored string without copying it, so the entry must outlive WebKit's reading of the
  // stream.
  GBytes* bytes = g_bytes_new_static(it->second.data(), it->second.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(it->second.size()), type_of(it->first));
  // The request holds its own reference to the stream, and the stream to the bytes; these calls
  // drop only the local ones.
  g_object_unref(stream);
  g_bytes_unref(bytes);
  print_start_mark("served", it->first);
}

// The answer is a value of the message's own context, as in the shell.
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(message), "{\"ok\":\"0.11.0\"}");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  // The reply goes out before the trip is counted. Once arrived() returns true, finish gets the
  // callback that leaves gtk_main, and main goes on to print.
  if (trips.arrived()) velmora::shell::RoundTrips::finish([] { gtk_main_quit(); });
  return TRUE;
}

void on_load(WebKitWebView* v, WebKitLoadEvent event, gpointer) {
  // The signal also fires for earlier stages of a load, such as started and committed.
  if (event != WEBKIT_LOAD_FINISHED) return;
  print_start_mark("loaded");
  std::printf("loaded\n");
  // Output to a pipe is buffered in blocks, so without the flush a parent process waiting for this
  // line would not see it in time.
  std::fflush(stdout);
  velmora::shell::RoundTrips::when_released([v] {
    std::string script = trips.page_script("window.webkit.messageHandlers.bench");
    webkit_web_view_evaluate_javascript(v, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  });
}

// The settings global the shell's test build publishes, from the same variable;
// empty without one.
std::string settings_script() {
  const char* raw = std::getenv("VELMORA_TEST_UI_SETTINGS");
  if (!raw) return {};
  const auto value = nlohmann::json::parse(raw, nullptr, false);
  if (value.is_discarded() || !value.is_object()) {
    std::fprintf(stderr, "VELMORA_TEST_UI_SETTINGS is not a JSON object\n");
    std::exit(2);
  }
  return "Object.defineProperty(window, '__velmoraTestSettings', { value: "
         "Object.freeze(" +
         value.dump(-1, ' ', true) + "), writable: false, enumerable: false, configurable: false });";
}

}  // namespace

int main(int argc, char** argv) {
  print_start_mark("main");
  if (argc < 3) return 2;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files["/" + std::filesystem::relative(entry.path(), argv[1]).string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  trips.expect(std::stoi(argv[2]));
  print_start_mark("files read");
  gtk_init(&argc, &argv);
  print_start_mark("gtk started");

  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "app", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
  print_start_mark("web context");
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (std::string script = settings_script(); !script.empty()) {
    WebKitUserScript* settings = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, settings);
    webkit_user_script_unref(settings);
  }
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bench", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::bench", G_CALLBACK(on_message), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 600);
  gtk_window_maximize(GTK_WINDOW(window));
  view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(view, "app://localhost/index.html");
  print_start_mark("window");
  gtk_main();
  trips.print();
  return 0;
}
