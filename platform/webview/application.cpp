// The shell over GTK 3 and WebKitGTK 4.1: the GtkApplication (single instance on the
// session bus), window `main`, the in-process scheme, the bridge, channels and events.

#include "platform/webview/application.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "platform/core/log.hpp"
#include "platform/webview/call_sequence.hpp"
#include "platform/webview/channel_hub.hpp"
#include "platform/webview/core_plugins.hpp"
#include "platform/webview/dispatcher.hpp"
#include "platform/webview/event_bus.hpp"
#include "platform/webview/ipc_message.hpp"
#include "platform/webview/main_queue.hpp"
#include "platform/webview/origin.hpp"
#include "platform/webview/page_scripts.hpp"
#include "platform/webview/round_trips.hpp"

namespace velmora::shell {
namespace {

template <class T>
struct GFree {
  void operator()(T* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<char, GFree<char>>;

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GRef = std::unique_ptr<T, GObjectUnref>;

// Settings that only a test build takes from its environment, so that end-to-end runs
// are isolated from each other and from the user's data.
struct TestOverrides {
  std::string application_id;
  std::string data_dir;
  int delay_index_ms = 0;
  int bench_round_trips = 0;  // bench mode: print "loaded", time round trips, quit
};

TestOverrides read_test_overrides() {
  TestOverrides t;
#ifdef VELMORA_TEST_BUILD
  if (const char* v = std::getenv("VELMORA_TEST_APP_ID")) t.application_id = v;
  if (const char* v = std::getenv("VELMORA_TEST_DATA_DIR")) t.data_dir = v;
  if (const char* v = std::getenv("VELMORA_TEST_DELAY_INDEX_MS")) t.delay_index_ms = std::max(0, std::atoi(v));
  if (const char* v = std::getenv("VELMORA_TEST_BENCH")) t.bench_round_trips = std::max(0, std::atoi(v));
#endif
  return t;
}

std::string dev_origin([[maybe_unused]] const ApplicationContext& ctx) {
#ifdef VELMORA_DEV_SERVER
  return origin_of(ctx.dev_url);
#else
  return {};
#endif
}

class Shell;

// Above this size a file is decompressed off the main thread (about a millisecond).
constexpr std::size_t kInlineAssetBytes = 256 * 1024;

// One window with its web view.
struct View {
  Shell* shell = nullptr;
  std::string label;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  std::shared_ptr<ChannelHub> hub;
  // Its page calls in arrival order; parses still running hold a reference.
  std::shared_ptr<CallSequence> calls = std::make_shared<CallSequence>();
};

// A pending page reply; answered on the main thread, released there too. One that
// every holder dropped unanswered (a task that ended by an exception) is rejected, so
// the page's promise never waits forever. It holds the JavaScript context of the message
// it answers, in which the answer is made.
struct PendingReply {
  WebKitScriptMessageReply* reply = nullptr;
  GRef<JSCContext> context;
  Shell* shell = nullptr;
  std::string command;
  ~PendingReply();
};

std::string unanswered(std::string_view command) {
  return "Command " + std::string(command) + " ended without an answer";
}

class Shell final : public Application, public AppHandle {
 public:
  Shell(Builder builder, ApplicationContext context, std::vector<std::string> argv)
      : context_(std::move(context)),
        argv_(std::move(argv)),
        registrations_(builder.registrations()),
        user_plugins_(std::move(builder.plugins())),
        setup_hooks_(std::move(builder.setup_hooks())),
        dispatcher_(
            [this](std::string_view key, bool local, std::string_view window) {
              return context_.permissions.allows(key, local, window);
            },
            [](std::string_view command) { return acl_rejection(command); }),
        main_queue_([this] { wake_main(); }),
        workers_(std::max(4u, std::thread::hardware_concurrency())),
        blocking_(4),
        overrides_(read_test_overrides()),
        dev_origin_(dev_origin(context_)) {
    main_thread_ = std::this_thread::get_id();
    if (argv_.size() > 1) launch_args_.assign(argv_.begin() + 1, argv_.end());
    automation_ = std::find(launch_args_.begin(), launch_args_.end(), "--automation") != launch_args_.end();
    dispatcher_.set_command_handler(std::move(builder.command_handler()));
  }

  ~Shell() override {
    main_queue_.close();
    workers_.stop();
    blocking_.stop();
    workers_.join();
    blocking_.join();
  }

  Status build() {
#ifndef VELMORA_TEST_BUILD
    if (automation_) return fail("automation is only available in test builds");
#endif
    std::string app_id = overrides_.application_id.empty() ? context_.identifier : overrides_.application_id;
    if (!g_application_id_is_valid(app_id.c_str())) return fail("invalid application identifier " + app_id);

    // The shell's core services come first, then the registered plug-ins.
    core_plugins_.push_back(std::make_unique<EventPlugin>(bus_));
    core_plugins_.push_back(
        std::make_unique<AppPlugin>(AppInfo{context_.product_name, context_.version, context_.identifier}));
    for (auto& p : core_plugins_) dispatcher_.add_plugin(*p);
    for (auto& p : user_plugins_) dispatcher_.add_plugin(*p);

    for (auto& plugin : user_plugins_) {
      record_setup(plugin->name());
      if (auto status = plugin->setup(*this); !status)
        return fail("plugin " + plugin->name() + " failed to set up: " + status.error());
    }

    // Unique on the session bus only when something listens for a second launch.
    GApplicationFlags flags = G_APPLICATION_HANDLES_COMMAND_LINE;
    {
      std::lock_guard lock(listeners_m_);
      if (second_instance_listeners_.empty()) flags = GApplicationFlags(flags | G_APPLICATION_NON_UNIQUE);
    }
    gtk_app_.reset(gtk_application_new(app_id.c_str(), flags));
    g_signal_connect(gtk_app_.get(), "startup", G_CALLBACK(+[](GApplication*, gpointer self) {
                       static_cast<Shell*>(self)->on_startup();
                     }),
                     this);
    g_signal_connect(gtk_app_.get(), "command-line",
                     G_CALLBACK(+[](GApplication*, GApplicationCommandLine* line, gpointer self) -> int {
                       return static_cast<Shell*>(self)->on_command_line(line);
                     }),
                     this);
    return {};
  }

  // --- Application
  int run() override {
    std::vector<char*> args;
    for (auto& a : argv_) args.push_back(a.data());
    args.push_back(nullptr);
    int status = g_application_run(G_APPLICATION(gtk_app_.get()), static_cast<int>(args.size() - 1), args.data());
    main_queue_.close();
#ifdef VELMORA_TEST_BUILD
    bench_report();
#endif
    return exit_code_ ? *exit_code_ : status;
  }
  AppHandle& handle() override { return *this; }
  const std::vector<std::string>& registrations() const override { return registrations_; }
  std::vector<SetupRecord> setup_records() const override {
    std::lock_guard lock(records_m_);
    return setup_records_;
  }

  // --- AppHandle
  const ApplicationContext& context() const override { return context_; }
  json plugin_config(const std::string& plugin) const override {
    if (!context_.plugins.is_object()) return nullptr;
    auto it = context_.plugins.find(plugin);
    // The context keeps plain JSON; plug-ins read their section as the bridge's JSON type.
    return it == context_.plugins.end() ? json(nullptr) : json::parse(it->dump());
  }
  asio::any_io_executor workers() override { return workers_.get_executor(); }
  asio::any_io_executor blocking() override { return blocking_.get_executor(); }
  void run_on_main(std::function<void()> fn) override { main_queue_.post(std::move(fn)); }
  void emit(const std::string& event, json payload) override { bus_.emit(event, payload); }
  const std::vector<std::string>& launch_args() const override { return launch_args_; }
  void add_second_instance_listener(SecondInstanceListener listener) override {
    std::lock_guard lock(listeners_m_);
    second_instance_listeners_.push_back(std::move(listener));
  }
  GtkWindow* native_window(const std::string& label) override {
    auto it = views_.find(label);
    return it == views_.end() ? nullptr : it->second->window;
  }
  WebKitWebView* native_view(const std::string& label) override {
    auto it = views_.find(label);
    return it == views_.end() ? nullptr : it->second->view;
  }
  void exit(int code) override {
    run_on_main([this, code] {
      exit_code_ = code;
      g_application_quit(G_APPLICATION(gtk_app_.get()));
    });
  }

  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

  void send_reply(PendingReply& pending, const Outcome& outcome) {
    if (!pending.reply) return;
    return_answer(std::exchange(pending.reply, nullptr), pending.context.release(), outcome);
  }

  // Main thread: answers the page and releases WebKit's reply and the context. The
  // answer is a value of the incoming message's own context: one made in any other
  // context corrupts the JavaScript engine's heap under sustained calls.
  void return_answer(WebKitScriptMessageReply* reply, JSCContext* context, const Outcome& outcome) {
    GRef<JSCContext> owned(context);
    json answer = outcome.ok ? json{{"ok", outcome.value}} : json{{"err", outcome.error}};
    std::string text = answer.dump(-1, ' ', false, json::error_handler_t::replace);
    GRef<JSCValue> value(jsc_value_new_string(context, text.c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
    webkit_script_message_reply_unref(reply);
  }

 private:
  void wake_main() {
    g_idle_add_full(G_PRIORITY_DEFAULT,
                    +[](gpointer self) -> gboolean {
                      static_cast<Shell*>(self)->main_queue_.drain();
                      return G_SOURCE_REMOVE;
                    },
                    this, nullptr);
  }

  void record_setup(std::string name) {
    std::lock_guard lock(records_m_);
    setup_records_.push_back(SetupRecord{std::move(name), !views_.empty()});
  }

  // --- start-up
  void on_startup() {
    std::string data_dir, cache_dir;
    if (!overrides_.data_dir.empty()) {
      data_dir = overrides_.data_dir + "/data";
      cache_dir = overrides_.data_dir + "/cache";
    } else {
      data_dir = GString_(g_build_filename(g_get_user_data_dir(), context_.identifier.c_str(), nullptr)).get();
      cache_dir = GString_(g_build_filename(g_get_user_cache_dir(), context_.identifier.c_str(), nullptr)).get();
    }
    GRef<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
    web_context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));

    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
    std::string scheme(kAppScheme);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    webkit_web_context_register_uri_scheme(
        web_context_.get(), scheme.c_str(),
        +[](WebKitURISchemeRequest* request, gpointer self) { static_cast<Shell*>(self)->on_asset_request(request); },
        this, nullptr);

#ifdef VELMORA_TEST_BUILD
    if (automation_) {
      webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
      g_signal_connect(web_context_.get(), "automation-started",
                       G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                         static_cast<Shell*>(self)->on_automation_started(session);
                       }),
                       this);
    }
#endif

    // The shell draws its own black until the page paints; the window keeps the
    // configured background behind the view too.
    GRef<GtkCssProvider> css(gtk_css_provider_new());
    const auto& bg = main_config().background_color;
    std::string rule = ".velmora-window { background-color: rgba(" + std::to_string(bg[0]) + "," +
                       std::to_string(bg[1]) + "," + std::to_string(bg[2]) + "," + std::to_string(bg[3] / 255.0) +
                       "); }";
    gtk_css_provider_load_from_data(css.get(), rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css.get()),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }

  const WindowConfig& main_config() const {
    static const WindowConfig fallback{};
    for (const auto& w : context_.windows)
      if (w.label == kMainWindow) return w;
    return context_.windows.empty() ? fallback : context_.windows.front();
  }

  int on_command_line(GApplicationCommandLine* line) {
    if (!g_application_command_line_get_is_remote(line)) {
      on_ready();
      return 0;
    }
    gchar** raw = g_application_command_line_get_arguments(line, nullptr);
    std::vector<std::string> args;
    for (gchar** a = raw; a && *a; ++a)
      if (a != raw) args.emplace_back(*a);
    g_strfreev(raw);
    const gchar* cwd = g_application_command_line_get_cwd(line);
    std::string dir = cwd ? cwd : "";
    std::vector<SecondInstanceListener> listeners;
    {
      std::lock_guard lock(listeners_m_);
      listeners = second_instance_listeners_;
    }
    for (auto& listener : listeners)
      asio::post(workers_, [listener, args, dir] { listener(args, dir); });
    return 0;
  }

  void on_ready() {
    if (ready_) return;
    ready_ = true;
    for (const auto& config : context_.windows)
      if (config.create) create_window(config);
    for (auto& hook : setup_hooks_) {
      record_setup(Builder::kSetupHookName);
      if (auto status = hook(*this); !status) {
        log::error("Failed to setup app: {}", status.error());
        std::fprintf(stderr, "Failed to setup app: %s\n", status.error().c_str());
        std::exit(101);
      }
    }
  }

  // --- windows
  View& create_window(const WindowConfig& config) {
    if (auto it = views_.find(config.label); it != views_.end()) return *it->second;
    auto entry = std::make_unique<View>();
    View& v = *entry;
    v.shell = this;
    v.label = config.label;

    GtkWidget* window = gtk_application_window_new(gtk_app_.get());
    v.window = GTK_WINDOW(window);
    gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
    gtk_style_context_add_class(gtk_widget_get_style_context(window), "velmora-window");
    gtk_window_set_title(v.window, config.title.c_str());
    gtk_window_set_default_size(v.window, config.width, config.height);
    GdkGeometry geometry{};
    int hints = GDK_HINT_MIN_SIZE;
    geometry.min_width = config.min_width;
    geometry.min_height = config.min_height;
    if (config.max_width || config.max_height) {
      hints |= GDK_HINT_MAX_SIZE;
      geometry.max_width = config.max_width.value_or(G_MAXINT16);
      geometry.max_height = config.max_height.value_or(G_MAXINT16);
    }
    gtk_window_set_geometry_hints(v.window, nullptr, &geometry, GdkWindowHints(hints));
    gtk_window_set_resizable(v.window, config.resizable);
    gtk_window_set_decorated(v.window, config.decorations);
    gtk_window_set_deletable(v.window, config.closable);
    gtk_window_set_keep_above(v.window, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(v.window, config.skip_taskbar);
    gtk_window_set_accept_focus(v.window, config.focusable);
    gtk_window_set_focus_on_map(v.window, config.focus);
    if (config.center) gtk_window_set_position(v.window, GTK_WIN_POS_CENTER);
    if (config.x && config.y) gtk_window_move(v.window, *config.x, *config.y);
    set_icon(v.window);

    GRef<WebKitUserContentManager> content(webkit_user_content_manager_new());
    install_bridge(v, content.get());
    v.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(),
                                          "user-content-manager", content.get(), "is-controlled-by-automation",
                                          static_cast<gboolean>(automation_), nullptr));
    // No back/forward cache: a replaced document would stay suspended with its IndexedDB work
    // unfinished (the identity SDK opens a database at start-up), and the next document's
    // identity requests would wait on that database until they time out.
    webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(v.view), FALSE);
    const auto& bg = config.background_color;
    GdkRGBA rgba{bg[0] / 255.0, bg[1] / 255.0, bg[2] / 255.0, bg[3] / 255.0};
    webkit_web_view_set_background_color(v.view, &rgba);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(v.view));

    Shell* self = this;
    std::string label = v.label;
    v.hub = std::make_shared<ChannelHub>([self](std::function<void()> fn) { self->main_queue_.post(std::move(fn)); },
                                         [self, label](const std::string& script) {
                                           if (WebKitWebView* view = self->native_view(label))
                                             webkit_web_view_evaluate_javascript(view, script.data(),
                                                                                 static_cast<gssize>(script.size()),
                                                                                 nullptr, nullptr, nullptr, nullptr,
                                                                                 nullptr);
                                         });
    g_signal_connect(v.view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                       auto* view = static_cast<View*>(data);
                       if (event == WEBKIT_LOAD_COMMITTED) view->hub->next_generation();
#ifdef VELMORA_TEST_BUILD
                       if (event == WEBKIT_LOAD_FINISHED) view->shell->bench_loaded(*view);
#endif
                     }),
                     &v);
    g_signal_connect(v.view, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                       static_cast<View*>(data)->hub->next_generation();
                     }),
                     &v);
    // The view asks to close (a page's window.close(), or the automation session
    // ending): the window goes, and with window `main` the program.
    g_signal_connect(v.view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                       gtk_widget_destroy(GTK_WIDGET(static_cast<View*>(data)->window));
                     }),
                     &v);
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                       auto* view = static_cast<View*>(data);
                       view->hub->close();
                       view->shell->forget_view(view->label);
                     }),
                     &v);

    if (config.maximized) gtk_window_maximize(v.window);
    if (config.fullscreen) gtk_window_fullscreen(v.window);
    if (config.visible) gtk_widget_show_all(window);
    else gtk_widget_show(GTK_WIDGET(v.view));

    std::string url = page_url(config);
    webkit_web_view_load_uri(v.view, url.c_str());
    views_.emplace(v.label, std::move(entry));
    return v;
  }

  std::string page_url(const WindowConfig& config) const {
#ifdef VELMORA_DEV_SERVER
    if (!context_.dev_url.empty()) return context_.dev_url;
#endif
    std::string path = config.url;
    while (!path.empty() && path.front() == '/') path.erase(path.begin());
    return std::string(kAppOrigin) + "/" + path;
  }

  void forget_view(const std::string& label) {
    // The View outlives its signal handlers' last call: destroy runs inside GTK's
    // dispose of the window, so the entry is released once the loop is back.
    auto it = views_.find(label);
    if (it == views_.end()) return;
    std::shared_ptr<View> retired(std::move(it->second));
    views_.erase(it);
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE, +[](gpointer) -> gboolean { return G_SOURCE_REMOVE; },
        new std::shared_ptr<View>(std::move(retired)),
        +[](gpointer p) { delete static_cast<std::shared_ptr<View>*>(p); });
  }

  void set_icon(GtkWindow* window) {
    const Icon& icon = context_.default_icon;
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.rgba.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4)
      return;
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    GRef<GdkPixbuf> pixbuf(
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4));
    g_bytes_unref(bytes);
    gtk_window_set_icon(window, pixbuf.get());
  }

  // --- bridge
  void install_bridge(View& v, WebKitUserContentManager* content) {
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandler, kBridgeWorld);
    std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
    g_signal_connect(content, signal.c_str(),
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer data) -> gboolean {
                       auto* view = static_cast<View*>(data);
                       view->shell->on_page_message(*view, value, reply);
                       return TRUE;
                     }),
                     &v);
    auto add = [content](const std::string& source, WebKitUserContentInjectedFrames frames, const char* world) {
      WebKitUserScript* script =
          world ? webkit_user_script_new_for_world(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                   world, nullptr, nullptr)
                : webkit_user_script_new(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                         nullptr);
      webkit_user_content_manager_add_script(content, script);
      webkit_user_script_unref(script);
    };
    add(kRelayScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, kBridgeWorld);
    add(kPageScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, nullptr);
    for (auto* list : {&core_plugins_, &user_plugins_})
      for (auto& plugin : *list)
        for (const auto& source : plugin->document_start_scripts())
          add(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, nullptr);
  }

  void on_page_message(View& v, JSCValue* value, WebKitScriptMessageReply* raw_reply) {
#ifdef VELMORA_TEST_BUILD
    if (trips_.enabled() && trips_.arrived()) exit(0);
#endif
    auto pending = std::make_shared<PendingReply>();
    pending->reply = webkit_script_message_reply_ref(raw_reply);
    pending->context.reset(JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))));
    pending->shell = this;
    Reply reply([pending](Outcome outcome) {
      Shell* shell = pending->shell;
      if (shell->on_main_thread()) return shell->send_reply(*pending, outcome);
      shell->main_queue_.post([pending, outcome = std::move(outcome)] { pending->shell->send_reply(*pending, outcome); });
    });

    // "<frame address>\n<call number>\n<call JSON>", from the relay in the bridge world.
    GString_ raw(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
    std::string_view text = raw ? std::string_view(raw.get()) : std::string_view();
    auto first = text.find('\n');
    auto second = first == std::string::npos ? std::string::npos : text.find('\n', first + 1);
    if (second == std::string::npos) return reply.reject("invalid IPC message: expected an object with `cmd` and `args`");
    std::string_view frame = text.substr(0, first);
    std::string_view body = text.substr(second + 1);

    // The caller comes first. One that may call nothing by this name is refused before
    // its arguments are read, so a remote page cannot make the shell parse for it.
    const char* view_uri = webkit_web_view_get_uri(v.view);
    Caller caller{v.label, caller_is_local(view_uri ? view_uri : "", frame, dev_origin_)};
    if (!caller.local)
      if (auto command = leading_command(body))
        if (auto refused = dispatcher_.refusal(*command, caller)) return reply.reject(std::move(*refused));

    std::uint64_t generation = v.hub->generation();
    std::weak_ptr<ChannelHub> hub = v.hub;
    auto dispatch = [this, pending, reply, caller, hub, generation](CallSequence::Parsed request) {
      if (!request) return reply.reject(request.error());
      pending->command = request->command;
      ChannelFactory channels = [hub, generation](std::uint32_t id) {
        if (auto h = hub.lock()) return h->open(generation, id);
        return Channel(id, [](json) { return false; });
      };
      dispatcher_.dispatch(*this, std::move(request).value(), caller, reply, std::move(channels));
    };
    if (body.size() <= kInlineParseBytes) return v.calls->ready(parse_ipc_message(body), std::move(dispatch));
    // A large body is parsed on the blocking pool; later calls of this view wait for it.
    auto ticket = v.calls->awaiting(std::move(dispatch));
    asio::post(blocking_, [this, calls = v.calls, ticket, raw = std::move(raw), body]() mutable {
      auto parsed = std::make_shared<CallSequence::Parsed>(parse_ipc_message(body));
      raw.reset();
      main_queue_.post([calls, ticket, parsed] { calls->complete(ticket, std::move(*parsed)); });
    });
  }

  // --- in-process scheme
  void on_asset_request(WebKitURISchemeRequest* raw) {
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
    std::string key = resolve_asset_key(context_.assets, uri);
    const AssetTable::Slot* slot = context_.assets.find(key);
    if (!slot || slot->size <= kInlineAssetBytes) {
      finish_asset(std::move(request), load_asset(std::move(key)));
      return;
    }
    auto* req = request.release();
    asio::post(blocking_, [this, req, key = std::move(key)]() mutable {
      auto asset = load_asset(std::move(key));
      main_queue_.post([this, req, asset] { finish_asset(GRef<WebKitURISchemeRequest>(req), asset); });
    });
  }

  // The resolved file, decompressed, with its content type.
  std::shared_ptr<ServedAsset> load_asset(std::string key) const {
    auto asset = std::make_shared<ServedAsset>();
    if (auto bytes = context_.assets.get(key)) asset->bytes = std::move(*bytes);
    asset->mime_type = mime_type_for(key, asset->bytes);
    asset->key = std::move(key);
    return asset;
  }

  void finish_asset(GRef<WebKitURISchemeRequest> request, std::shared_ptr<ServedAsset> asset) {
#ifdef VELMORA_TEST_BUILD
    if (overrides_.delay_index_ms > 0 && asset->key == "/index.html") {
      struct Delayed {
        GRef<WebKitURISchemeRequest> request;
        std::shared_ptr<ServedAsset> asset;
      };
      g_timeout_add_full(
          G_PRIORITY_DEFAULT, static_cast<guint>(overrides_.delay_index_ms),
          +[](gpointer p) -> gboolean {
            auto* d = static_cast<Delayed*>(p);
            respond(d->request.get(), *d->asset);
            return G_SOURCE_REMOVE;
          },
          new Delayed{std::move(request), std::move(asset)}, +[](gpointer p) { delete static_cast<Delayed*>(p); });
      return;
    }
#endif
    respond(request.get(), *asset);
  }

  static void respond(WebKitURISchemeRequest* request, ServedAsset& asset) {
    auto holder = std::make_unique<std::vector<std::uint8_t>>(std::move(asset.bytes));
    const std::size_t length = holder->size();
    const auto size = static_cast<gint64>(length);
    const void* data = holder->data();
    GBytes* bytes = g_bytes_new_with_free_func(data, length,
                                               +[](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
                                               holder.release());
    GRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    g_bytes_unref(bytes);
    GRef<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_content_type(response.get(), asset.mime_type.c_str());
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    // Without explicit headers, scripts reading the response (fetch) see no type.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", asset.mime_type.c_str());
    soup_message_headers_replace(headers, "Content-Length", std::to_string(length).c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
  }

#ifdef VELMORA_TEST_BUILD
 public:
  // --- bench mode (test builds): the same measurements as bench/shell's bare program
  void bench_loaded(View& v) {
    if (!overrides_.bench_round_trips || bench_started_) return;
    bench_started_ = true;
    std::printf("loaded\n");
    std::fflush(stdout);
    trips_.expect(overrides_.bench_round_trips);
    std::string script = trips_.page_script("window.__velmoraNative");
    webkit_web_view_evaluate_javascript(v.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  void bench_report() const {
    if (trips_.enabled()) trips_.print();
  }

 private:
  RoundTrips trips_;
  bool bench_started_ = false;

  // --- automation (test builds, with --automation only)
  void on_automation_started(WebKitAutomationSession* session) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, context_.product_name.c_str());
    webkit_application_info_set_version(info, static_cast<guint64>(context_.package.major),
                                        static_cast<guint64>(context_.package.minor),
                                        static_cast<guint64>(context_.package.patch));
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                       auto* shell = static_cast<Shell*>(self);
                       shell->on_ready();
                       return shell->native_view(std::string(kMainWindow));
                     }),
                     this);
  }
#endif

  ApplicationContext context_;
  std::vector<std::string> argv_;
  std::vector<std::string> launch_args_;
  std::vector<std::string> registrations_;
  std::vector<std::unique_ptr<Plugin>> core_plugins_;
  std::vector<std::unique_ptr<Plugin>> user_plugins_;
  std::vector<Builder::SetupHook> setup_hooks_;
  Dispatcher dispatcher_;
  EventBus bus_;
  MainQueue main_queue_;
  asio::thread_pool workers_;
  asio::thread_pool blocking_;
  TestOverrides overrides_;
  std::string dev_origin_;
  std::thread::id main_thread_;
  bool automation_ = false;
  bool ready_ = false;
  std::optional<int> exit_code_;

  std::mutex listeners_m_;
  std::vector<SecondInstanceListener> second_instance_listeners_;
  mutable std::mutex records_m_;
  std::vector<SetupRecord> setup_records_;

  GRef<GtkApplication> gtk_app_;
  GRef<WebKitWebContext> web_context_;
  std::map<std::string, std::unique_ptr<View>, std::less<>> views_;
};

PendingReply::~PendingReply() {
  if (!reply) return;
  // An unanswered call: answered and released on the main thread, where WebKit
  // objects live.
  WebKitScriptMessageReply* r = reply;
  JSCContext* c = context.release();
  Shell* s = shell;
  Outcome outcome{false, nullptr, unanswered(command)};
  if (s->on_main_thread()) s->return_answer(r, c, outcome);
  else s->run_on_main([s, r, c, outcome = std::move(outcome)] { s->return_answer(r, c, outcome); });
}

}  // namespace

Result<std::unique_ptr<Application>> build(Builder builder, ApplicationContext context,
                                           std::vector<std::string> argv) {
  auto shell = std::make_unique<Shell>(std::move(builder), std::move(context), std::move(argv));
  if (auto status = shell->build(); !status) return fail(status.error());
  return std::unique_ptr<Application>(std::move(shell));
}

}  // namespace velmora::shell
