// The page bridge over WebKit's script messages with reply.

#include "platform/webview/page_bridge.hpp"

#include <webkit2/webkit2.h>

#include <utility>

#include <asio/post.hpp>

#include "platform/webview/gobject.hpp"
#include "platform/webview/ipc_message.hpp"
#include "platform/webview/origin.hpp"
#include "platform/webview/page_scripts.hpp"

namespace velmora::shell {
namespace {

// Main thread: answers the page and releases WebKit's reply and the context. The
// answer is a value of the incoming message's own context: one made in any other
// context corrupts the JavaScript engine's heap under sustained calls.
void return_answer(WebKitScriptMessageReply* reply, JSCContext* context, const Outcome& outcome) {
  GRef<JSCContext> owned(context);
  // {"ok": value} or {"err": text}, written around the value rather than copying it
  // into a new document first.
  const auto dump = [](const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); };
  std::string text =
      outcome.ok ? "{\"ok\":" + dump(outcome.value) + "}" : "{\"err\":" + dump(json(outcome.error)) + "}";
  GRef<JSCValue> value(jsc_value_new_string(context, text.c_str()));
  webkit_script_message_reply_return_value(reply, value.get());
  webkit_script_message_reply_unref(reply);
}

// A pending page reply; answered on the main thread, released there too. One that
// every holder dropped unanswered (a task that ended by an exception) is rejected, so
// the page's promise never waits forever. It holds the JavaScript context of the message
// it answers, in which the answer is made.
struct PendingReply {
  WebKitScriptMessageReply* reply = nullptr;
  GRef<JSCContext> context;
  MainQueue* main = nullptr;
  std::thread::id main_thread;
  std::string command;

  bool on_main_thread() const { return std::this_thread::get_id() == main_thread; }

  void send(const Outcome& outcome) {
    if (!reply) return;
    return_answer(std::exchange(reply, nullptr), context.release(), outcome);
  }

  ~PendingReply() {
    if (!reply) return;
    // An unanswered call: answered and released on the main thread, where WebKit
    // objects live.
    WebKitScriptMessageReply* r = reply;
    JSCContext* c = context.release();
    Outcome outcome{false, nullptr, "Command " + command + " ended without an answer"};
    if (on_main_thread()) return_answer(r, c, outcome);
    else main->post([r, c, outcome = std::move(outcome)] { return_answer(r, c, outcome); });
  }
};

}  // namespace

PageBridge::PageBridge(Dispatcher& dispatcher, AppHandle& app, MainQueue& main, LazyPool& blocking,
                       std::string dev_origin, TestHooks& hooks, PluginScripts plugin_scripts)
    : dispatcher_(dispatcher),
      app_(app),
      main_(main),
      blocking_(blocking),
      dev_origin_(std::move(dev_origin)),
      hooks_(hooks),
      plugin_scripts_(std::move(plugin_scripts)) {}

void PageBridge::install(View& v, WebKitUserContentManager* content) {
  v.bridge = this;
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kBridgeHandler, kBridgeWorld);
  std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  g_signal_connect(content, signal.c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer data) -> gboolean {
                     auto* view = static_cast<View*>(data);
                     view->bridge->on_page_message(*view, value, reply);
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
  for (const auto& source : plugin_scripts_()) add(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, nullptr);
}

void PageBridge::on_page_message(View& v, JSCValue* value, WebKitScriptMessageReply* raw_reply) {
  hooks_.page_message_arrived();
  auto pending = std::make_shared<PendingReply>();
  pending->reply = webkit_script_message_reply_ref(raw_reply);
  pending->context.reset(JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))));
  pending->main = &main_;
  pending->main_thread = main_thread_;
  Reply reply([pending](Outcome outcome) {
    if (pending->on_main_thread()) return pending->send(outcome);
    pending->main->post([pending, outcome = std::move(outcome)] { pending->send(outcome); });
  });

  // "<frame address>\n<call number>\n<call JSON>", from the relay in the bridge world.
  GCharPtr raw(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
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
  if (!caller.local) {
    auto command = leading_command(body);
    if (!command) return reply.reject(command.take_error());
    if (*command)
      if (auto refused = dispatcher_.refusal(**command, caller)) return reply.reject(std::move(*refused));
  }

  std::uint64_t generation = v.hub->generation();
  std::weak_ptr<ChannelHub> hub = v.hub;
  auto dispatch = [this, pending, reply, caller, hub, generation](CallSequence::Parsed request) {
    if (!request) return reply.reject(request.error());
    pending->command = request->command;
    ChannelFactory channels = [hub, generation](std::uint32_t id) {
      if (auto h = hub.lock()) return h->open(generation, id);
      return Channel(id, [](json) { return false; });
    };
    dispatcher_.dispatch(app_, std::move(request).value(), caller, reply, std::move(channels));
  };
  if (body.size() <= kInlineParseBytes) return v.calls->ready(parse_ipc_message(body), std::move(dispatch));
  // A large body is parsed on the blocking pool; later calls of this view wait for it.
  auto ticket = v.calls->awaiting(std::move(dispatch));
  asio::post(blocking_.executor(), [this, calls = v.calls, ticket, raw = std::move(raw), body]() mutable {
    auto parsed = std::make_shared<CallSequence::Parsed>(parse_ipc_message(body));
    raw.reset();
    main_.post([calls, ticket, parsed] { calls->complete(ticket, std::move(*parsed)); });
  });
}

}  // namespace velmora::shell
