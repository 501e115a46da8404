/*
 * Builds the application context on a thread of its own and hands it back through a Job on the
 * caller's stack. The worker fills the job, and create_context joins it before reading, so no lock
 * is needed. A failed start or an empty result ends the process with status 101.
 */
#include "src/context_thread.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace velmora {
namespace {

struct Job {
  const std::function<ApplicationContext()>* routine;
  std::optional<ApplicationContext> result;
};

void* context_main(void* arg) {
  auto* job = static_cast<Job*>(arg);
  pthread_setname_np(pthread_self(), kContextThreadName);
  // An exception leaving a thread's start function would terminate the process before the joining
  // side could print its message.
  try {
    job->result.emplace((*job->routine)());
  } catch (...) {
    // Reported by the joining thread: no result.
  }
  return nullptr;
}

[[noreturn]] void fatal(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::exit(101);
}

}  // namespace

ApplicationContext create_context(const std::function<ApplicationContext()>& routine) {
  Job job{&routine, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attr, context_main, &job);
  pthread_attr_destroy(&attr);
  // The pthread calls return their error number instead of setting errno, so rc itself is what
  // gets translated.
  if (rc != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_join(thread, nullptr);
  if (!job.result) fatal("the generated application context panicked during creation");
  return std::move(*job.result);
}

}  // namespace velmora
