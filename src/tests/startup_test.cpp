/*
 * Checks the start-up steps whose order and environment matter: the plug-in registration list, the
 * thread the context is built on, and the exit when building it fails. The context tests pass
 * their own factory to create_context(), so they can look at the thread from inside.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include "src/context_thread.hpp"
#include "src/registration.hpp"

using namespace velmora;

TEST(Startup, RegistrationListIsInOrder) {
  auto builder = shell::Builder::default_builder();
  register_entries(builder);
  // The window operations follow the list.
  EXPECT_EQ(builder.registrations(),
            (std::vector<std::string>{"single-instance", "updater", "process", shell::Builder::kSetupHookName, "os",
                                      "deep-link", "opener", "gattway", "google-auth", "sign-in-with-apple",
                                      "auth-session", "window"}));
}

TEST(Startup, ContextIsBuiltOnAnEightMebibyteThread) {
  // The factory writes these through references, and they are read once create_context() has
  // returned, so the call must wait for its thread.
  std::size_t stack = 0;
  char name[32] = {};
  bool on_other_thread = false;
  pthread_t main_thread = pthread_self();
  auto ctx = create_context([&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    pthread_getname_np(pthread_self(), name, sizeof name);
    on_other_thread = !pthread_equal(main_thread, pthread_self());
    ApplicationContext c;
    c.version = "0.11.0";
    return c;
  });
  EXPECT_EQ(ctx.version, "0.11.0");
  EXPECT_EQ(stack, 8u * 1024 * 1024);
  EXPECT_STREQ(name, kContextThreadName);
  EXPECT_TRUE(on_other_thread);
}

TEST(StartupDeathTest, AFailingConstructionEndsTheProcessWith101) {
  // The threadsafe style runs the test program afresh for the child instead of carrying on from a
  // bare fork, which suits code that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(create_context([]() -> ApplicationContext { throw std::runtime_error("bad"); }),
              ::testing::ExitedWithCode(101), "the generated application context panicked during creation");
}
