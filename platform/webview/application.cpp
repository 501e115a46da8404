// The shell over GTK 3 and WebKitGTK 4.1: the GtkApplication (single instance on the
// session bus), its pools and main-thread queue, plug-in set-up and the start-up order.
// Its collaborators each do one job: AssetScheme (app://localhost), PageBridge (page
// messages and answers), WindowFactory (the windows), TestHooks (test builds only).

#include "platform/webview/application.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include <asio/post.hpp>

#include "platform/core/log.hpp"
#include "platform/webview/asset_scheme.hpp"
#include "platform/webview/core_plugins.hpp"
#include "platform/webview/dispatcher.hpp"
#include "platform/webview/event_bus.hpp"
#include "platform/webview/gobject.hpp"
#include "platform/webview/lazy_pool.hpp"
#include "platform/webview/main_queue.hpp"
#include "platform/webview/origin.hpp"
#include "platform/webview/page_bridge.hpp"
#include "platform/webview/private_files.hpp"
#include "platform/webview/start_marks.hpp"
#include "platform/webview/test_hooks.hpp"
#include "platform/webview/window_factory.hpp"

namespace velmora::shell {
namespace {

// The result goes to the page bridge. Without VELMORA_DEV_SERVER the context is not read at all
// and the origin is empty, hence the maybe_unused mark.
std::string dev_origin([[maybe_unused]] const ApplicationContext& ctx) {
#ifdef VELMORA_DEV_SERVER
  return origin_of(ctx.dev_url);
#else
  return {};
#endif
}

// Drops the program name. The size test keeps begin() + 1 within range when argv is empty; {"app",
// "--automation"} gives {"--automation"}.
std::vector<std::string> launch_args_of(const std::vector<std::string>& argv) {
  return argv.size() > 1 ? std::vector<std::string>(argv.begin() + 1, argv.end()) : std::vector<std::string>{};
}

// One object serves as both the running application and the handle given to plug-ins and hooks.
// The order of use is constructor, build(), then run(). Collaborators and GLib callbacks keep its
// address, so it must stay in one place for its whole life.
class Shell final : public Application, public AppHandle {
 public:
  // Members are initialised in the order they are declared below, so each collaborator may take
  // references only to those declared above it. Lambdas and helpers read context_ and argv_, since
  // the parameters have been moved from. hardware_concurrency() may answer 0, so the worker count
  // has a floor: 0 or 2 gives 4, 16 gives 16.
  Shell(Builder builder, ApplicationContext context, std::vector<std::string> argv)
      : context_(std::move(context)),
        argv_(std::move(argv)),
        launch_args_(launch_args_of(argv_)),
        registrations_(builder.registrations()),
        user_plugins_(std::move(builder.plugins())),
        setup_hooks_(std::move(builder.setup_hooks())),
        dispatcher_([this](std::string_view key, bool local,
                           std::string_view window) { return context_.permissions.allows(key, local, window); },
                    [](std::string_view command) { return acl_rejection(command); }),
        main_queue_([this] { wake_main(); }),
        workers_(std::max(4u, std::thread::hardware_concurrency())),
        blocking_(4),
        automation_(std::find(launch_args_.begin(), launch_args_.end(), "--automation") != launch_args_.end()),
        hooks_(context_, *this),
        scheme_(context_.assets, blocking_, main_queue_, hooks_),
        bridge_(dispatcher_, *this, main_queue_, blocking_, dev_origin(context_), hooks_,
                [this] { return document_start_scripts(); }),
        windows_(context_, bridge_, main_queue_, hooks_, automation_) {
    dispatcher_.set_command_handler(std::move(builder.command_handler()));
  }

  // The pools are joined here, while every member still exists. Left to member destruction,
  // hooks_, scheme_ and bridge_ would go first, being declared after the pools. Both pools are
  // told to stop before either is joined, so they wind down together.
  ~Shell() override {
    main_queue_.close();
    workers_.stop();
    blocking_.stop();
    workers_.join();
    blocking_.join();
  }

  // Does everything that must precede the main loop and returns the first error. Plug-ins are set
  // up before the GtkApplication exists, so a setup can still choose the GDK backend or add a
  // second-instance listener.
  Status build() {
    if (automation_ && !TestHooks::kEnabled) return fail("automation is only available in test builds");
    // Before any plug-in or web process starts: what they write inherits the mask.
    make_files_private();
    // A test identifier replaces only the bus name; AppPlugin below still gets the one from the
    // context.
    std::string app_id = hooks_.application_id().empty() ? context_.identifier : hooks_.application_id();
    if (!g_application_id_is_valid(app_id.c_str())) return fail("invalid application identifier " + app_id);

    // The shell's core services come first, then the registered plug-ins.
    core_plugins_.push_back(std::make_unique<EventPlugin>(bus_));
    core_plugins_.push_back(
        std::make_unique<AppPlugin>(AppInfo{context_.product_name, context_.version, context_.identifier}));
    for (auto& p : core_plugins_) dispatcher_.add_plugin(*p);
    for (auto& p : user_plugins_) dispatcher_.add_plugin(*p);

    // Only registered plug-ins get a setup() call, after all plug-ins are known to the dispatcher.
    // The record is written before the call, so a plug-in that fails is listed too.
    for (auto& plugin : user_plugins_) {
      record_setup(plugin->name());
      if (auto status = plugin->setup(*this); !status)
        return fail("plugin " + plugin->name() + " failed to set up: " + status.error());
      start_mark("setup", plugin->name());
    }

    // Unique on the session bus only when something listens for a second launch.
    GApplicationFlags flags = G_APPLICATION_HANDLES_COMMAND_LINE;
    {
      // The choice is made once, here: a listener added later, such as from a setup hook, does not
      // make the application unique.
      std::lock_guard lock(listeners_m_);
      if (second_instance_listeners_.empty()) flags = GApplicationFlags(flags | G_APPLICATION_NON_UNIQUE);
    }
    gtk_app_.reset(gtk_application_new(app_id.c_str(), flags));
    if (start_marks_enabled())
      g_signal_connect(gtk_app_.get(), "notify::is-registered",
                       G_CALLBACK(+[](GObject*, GParamSpec*, gpointer) { start_mark("bus registered"); }), nullptr);
    g_signal_connect(gtk_app_.get(), "startup",
                     G_CALLBACK(+[](GApplication*, gpointer self) { static_cast<Shell*>(self)->on_startup(); }), this);
    // Emitted in the primary instance for its own launch and for each later one forwarded over the
    // bus. The handler's result becomes the exit status of the launching process.
    g_signal_connect(gtk_app_.get(), "command-line",
                     G_CALLBACK(+[](GApplication*, GApplicationCommandLine* line, gpointer self) -> int {
                       return static_cast<Shell*>(self)->on_command_line(line);
                     }),
                     this);
    return {};
  }

  // --- Application
  int run() override {
    // GLib wants a mutable, null-terminated array. The pointers lead into argv_, which must not
    // change during the run. The null is not counted: a name and two flags make four entries and
    // an argc of 3.
    std::vector<char*> args;
    for (auto& a : argv_) args.push_back(a.data());
    args.push_back(nullptr);
    int status = g_application_run(G_APPLICATION(gtk_app_.get()), static_cast<int>(args.size() - 1), args.data());
    main_queue_.close();
    hooks_.report();
    // Being optional, exit_code_ tells exit(0) from no exit() call at all; only in the latter case
    // does GLib's own status count.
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
  // A missing entry and a plugins value that is not an object both answer JSON null.
  json plugin_config(const std::string& plugin) const override {
    if (!context_.plugins.is_object()) return nullptr;
    auto it = context_.plugins.find(plugin);
    return it == context_.plugins.end() ? json(nullptr) : *it;
  }
  asio::any_io_executor workers() override { return workers_.executor(); }
  asio::any_io_executor blocking() override { return blocking_.executor(); }
  void run_on_main(std::function<void()> fn) override { main_queue_.post(std::move(fn)); }
  void emit(const std::string& event, json payload) override { bus_.emit(event, payload); }
  const std::vector<std::string>& launch_args() const override { return launch_args_; }
  void add_second_instance_listener(SecondInstanceListener listener) override {
    std::lock_guard lock(listeners_m_);
    second_instance_listeners_.push_back(std::move(listener));
  }
  GtkWindow* native_window(const std::string& label) override {
    View* v = windows_.find(label);
    return v ? v->window : nullptr;
  }
  WebKitWebView* native_view(const std::string& label) override {
    View* v = windows_.find(label);
    return v ? v->view : nullptr;
  }
  // Returns before the application has ended. The work is posted because exit_code_ has no lock
  // and belongs to the main thread; with several calls, the last to run sets the code.
  void exit(int code) override {
    run_on_main([this, code] {
      exit_code_ = code;
      g_application_quit(G_APPLICATION(gtk_app_.get()));
    });
  }

 private:
  // Adding an idle source is allowed from any thread. The default priority puts the drain ahead of
  // GTK's redraws and ordinary idle work. The source runs once, so each wake adds a new one.
  void wake_main() {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer self) -> gboolean {
          static_cast<Shell*>(self)->main_queue_.drain();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  }

  // The second value tells whether a window existed at that step: false for plug-ins, which are
  // set up in build() before windows_ is started.
  void record_setup(std::string name) {
    std::lock_guard lock(records_m_);
    setup_records_.push_back(SetupRecord{std::move(name), !windows_.empty()});
  }

  // Core scripts come before those of registered plug-ins. The bridge gets this as a callback
  // because the core list is still empty when the bridge is constructed. The loop goes over
  // pointers, as lists of unique_ptr cannot be copied.
  std::vector<std::string> document_start_scripts() const {
    std::vector<std::string> scripts;
    for (auto* list : {&core_plugins_, &user_plugins_})
      for (auto& plugin : *list)
        for (auto& source : plugin->document_start_scripts()) scripts.push_back(std::move(source));
    return scripts;
  }

  // --- start-up
  void on_startup() {
    start_mark("gtk started");
    std::string data_dir, cache_dir;
    if (!hooks_.data_dir().empty()) {
      // Test runs keep both trees under one folder: "/tmp/t" gives "/tmp/t/data" and
      // "/tmp/t/cache".
      data_dir = hooks_.data_dir() + "/data";
      cache_dir = hooks_.data_dir() + "/cache";
    } else {
      data_dir = GCharPtr(g_build_filename(g_get_user_data_dir(), context_.identifier.c_str(), nullptr)).get();
      cache_dir = GCharPtr(g_build_filename(g_get_user_cache_dir(), context_.identifier.c_str(), nullptr)).get();
    }
    make_private_folder(data_dir);
    make_private_folder(cache_dir);
    // The web context holds its own reference to the manager, so the local one may end with this
    // function.
    GRef<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
    web_context_.reset(webkit_web_context_new_with_website_data_manager(data.get()));
    scheme_.register_on(web_context_.get());
    if (automation_)
      hooks_.allow_automation(web_context_.get(), [this] {
        // Automation may ask for a view before the command line arrives, so the windows are
        // created on demand; ready_ keeps the later call from repeating it.
        on_ready();
        return native_view(std::string(kMainWindow));
      });
    start_mark("web context");
    windows_.start(gtk_app_.get(), web_context_.get());
  }

  int on_command_line(GApplicationCommandLine* line) {
    // Not remote means this process's own launch, which opens the windows. A remote line comes
    // from a second launch and only notifies the listeners.
    if (!g_application_command_line_get_is_remote(line)) {
      on_ready();
      return 0;
    }
    gchar** raw = g_application_command_line_get_arguments(line, nullptr);
    std::vector<std::string> args;
    // Skips the program name, so listeners get the same form as launch_args().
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
    // Each job owns copies, because it may run after this function has returned. Listeners run on
    // worker threads, possibly at the same time, and the second process does not wait for them.
    for (auto& listener : listeners) asio::post(workers_.executor(), [listener, args, dir] { listener(args, dir); });
    return 0;
  }

  // Reached from the command line and from automation, on the main thread. The flag is set before
  // the work, so a nested call returns at once. Windows come before the hooks, which can then look
  // them up by label.
  void on_ready() {
    if (ready_) return;
    ready_ = true;
    for (const auto& config : context_.windows)
      if (config.create) windows_.create(config);
    start_mark("window");
    for (auto& hook : setup_hooks_) {
      record_setup(Builder::kSetupHookName);
      // Unlike a plug-in failure, which build() returns to its caller, a failing hook ends the
      // process here with status 101; later hooks and the rest of run() are skipped.
      if (auto status = hook(*this); !status) {
        log::error("Failed to setup app: {}", status.error());
        std::fprintf(stderr, "Failed to setup app: %s\n", status.error().c_str());
        std::exit(101);
      }
    }
    start_mark("setup hooks");
  }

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
  // Started by their first work, after the first paint.
  LazyPool workers_;
  LazyPool blocking_;
  bool automation_ = false;
  bool ready_ = false;
  std::optional<int> exit_code_;

  std::mutex listeners_m_;
  std::vector<SecondInstanceListener> second_instance_listeners_;
  // Mutable so that the const setup_records() can lock it.
  mutable std::mutex records_m_;
  std::vector<SetupRecord> setup_records_;

  TestHooks hooks_;
  AssetScheme scheme_;
  PageBridge bridge_;
  GRef<GtkApplication> gtk_app_;
  GRef<WebKitWebContext> web_context_;
  // Declared last and so destroyed first, while the bridge, web context and application it was
  // given still exist.
  WindowFactory windows_;
};

}  // namespace

// The Shell is put on the heap before build() hands its address to GLib. On failure it is
// destroyed here, which also stops its pools.
Result<std::unique_ptr<Application>> build(Builder builder, ApplicationContext context, std::vector<std::string> argv) {
  auto shell = std::make_unique<Shell>(std::move(builder), std::move(context), std::move(argv));
  if (auto status = shell->build(); !status) return fail(status.error());
  return std::unique_ptr<Application>(std::move(shell));
}

}  // namespace velmora::shell
