/*
 * Tests EventBus directly, and the event and app plug-ins through hand-built calls to handle(). A
 * Sink plays the page's end of a channel: it stores what is sent and can refuse it, as a page that
 * is gone would. The bus keeps listeners by event and window, and drops one when its channel
 * refuses a value.
 */
#include <gtest/gtest.h>

#include "platform/webview/core_plugins.hpp"
#include "platform/webview/tests/fake_app.hpp"

using namespace velmora::shell;
using velmora::shell::testing::Answer;
using velmora::shell::testing::FakeApp;

namespace {

struct Sink {
  std::vector<json> got;
  bool alive = true;
  // The channel's function returns false once alive is cleared, and that is how the bus learns the
  // page is gone. It points at this sink, so the sink must outlive any send.
  Channel channel(std::uint32_t id = 1) {
    return Channel(id, [this](json v) {
      if (!alive) return false;
      got.push_back(std::move(v));
      return true;
    });
  }
};

// The channel opener is set only when a sink is given. Of the calls here, just "listen" needs one,
// because it names a channel to deliver to.
Call make_call(const std::string& name, json args, Reply reply, Sink* sink = nullptr) {
  Call call{"plugin:event|" + name, "event", name, std::move(args), false, "main", std::move(reply), {}};
  if (sink) call.channels = [sink](std::uint32_t id) { return sink->channel(id); };
  return call;
}

}  // namespace

TEST(Events, ListenersReceiveTheirEventsUntilTheyUnlisten) {
  EventBus bus;
  Sink a, b;
  auto ida = bus.listen("deep-link://new-url", "main", a.channel());
  bus.listen("other", "main", b.channel());
  // The result counts the listeners reached: one, as the second listens for another event.
  EXPECT_EQ(bus.emit("deep-link://new-url", json::array({"velmora://billing"})), 1u);
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0], (json{{"event", "deep-link://new-url"}, {"id", ida}, {"payload", {"velmora://billing"}}}));
  EXPECT_TRUE(b.got.empty());
  bus.unlisten("deep-link://new-url", ida);
  bus.emit("deep-link://new-url", 1);
  EXPECT_EQ(a.got.size(), 1u);
}

TEST(Events, ListenersOfAGonePageAreDropped) {
  EventBus bus;
  Sink a;
  bus.listen("e", "main", a.channel());
  a.alive = false;
  // The failed send is not counted, and the same emit removes the listener, so no separate
  // clean-up call is needed.
  EXPECT_EQ(bus.emit("e", 1), 0u);
  EXPECT_EQ(bus.listener_count(), 0u);
}

TEST(Events, EmitToReachesOnlyTheTargetWindow) {
  EventBus bus;
  Sink main_sink, other_sink;
  bus.listen("e", "main", main_sink.channel());
  bus.listen("e", "other", other_sink.channel());
  // The third argument limits delivery to listeners registered for that window.
  bus.emit("e", 1, std::string_view("other"));
  EXPECT_TRUE(main_sink.got.empty());
  EXPECT_EQ(other_sink.got.size(), 1u);
}

TEST(Events, ThePluginSpeaksTheBridgeProtocol) {
  EventBus bus;
  EventPlugin plugin(bus);
  FakeApp app;
  Sink sink;

  Answer listened;
  // The handler argument is text that carries a channel id, here 7. The plug-in opens that channel
  // through the call, which leads to the sink.
  auto listen = make_call("listen", {{"event", "ping"}, {"target", {{"kind", "Any"}}}, {"handler", "__CHANNEL__:7"}},
                          listened.reply(), &sink);
  ASSERT_TRUE(plugin.handle(app, listen));
  ASSERT_TRUE(listened.ok()) << listened.error();
  // The answer to "listen" is the listener's id, which the page must send back as eventId to
  // unlisten.
  auto id = listened.value();

  Answer emitted;
  auto emit = make_call("emit", {{"event", "ping"}, {"payload", {{"n", 1}}}}, emitted.reply());
  ASSERT_TRUE(plugin.handle(app, emit));
  EXPECT_TRUE(emitted.ok());
  ASSERT_EQ(sink.got.size(), 1u);
  EXPECT_EQ(sink.got[0]["payload"]["n"], 1);

  Answer unlistened;
  auto unlisten = make_call("unlisten", {{"event", "ping"}, {"eventId", id}}, unlistened.reply());
  ASSERT_TRUE(plugin.handle(app, unlisten));
  EXPECT_TRUE(unlistened.ok());
  EXPECT_EQ(bus.listener_count(), 0u);

  Answer missing;
  auto bad = make_call("listen", {{"event", "ping"}}, missing.reply(), &sink);
  // handle() still returns true, because the command is the plug-in's own; the missing key is
  // reported through the reply.
  ASSERT_TRUE(plugin.handle(app, bad));
  EXPECT_EQ(missing.error(),
            "invalid args `handler` for command `listen`: command listen missing required key handler");
}

TEST(Events, AppPluginAnswersVersionAndName) {
  AppPlugin plugin(AppInfo{"Velmora", "0.11.0", "com.example.velmora"});
  FakeApp app;
  for (auto [name, expected] : {std::pair{"version", "0.11.0"},
                                {"name", "Velmora"},
                                {"identifier", "com.example.velmora"},
                                {"shell_version", kShellVersion}}) {
    Answer a;
    Call call{std::string("plugin:app|") + name, "app", name, json::object(), false, "main", a.reply(), {}};
    ASSERT_TRUE(plugin.handle(app, call));
    EXPECT_EQ(a.value(), expected) << name;
  }
  Answer unknown;
  Call call{"plugin:app|bundle_type", "app", "bundle_type", json::object(), false, "main", unknown.reply(), {}};
  // An unknown command is left unanswered and returns false, which the dispatcher turns into a
  // "not found" error.
  EXPECT_FALSE(plugin.handle(app, call));
}
