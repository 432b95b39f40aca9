/*
 * Runs a body on a new POSIX thread with a chosen stack size and name. The caller blocks until the
 * body ends, so the call behaves like an ordinary function call with a larger stack.
 */
#include "platform/thread_with_stack.h"

#include <pthread.h>

#include <cstring>
#include <memory>

namespace larkspan {
namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> body;
};

void* thread_main(void* raw) {
  // Takes ownership, so the name and body are freed when the thread's body returns.
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  // Thread names are limited to 15 bytes; a longer one is only cut, never refused.
  pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
  start->body();
  return nullptr;
}

Error system_error(int code) {
  return Error{std::strerror(code)};
}

}  // namespace

Result<void> run_on_thread_with_stack(const std::string& name, std::size_t stack_bytes,
                                      std::function<void()> body) {
  pthread_attr_t attr;
  if (int code = pthread_attr_init(&attr); code != 0) return system_error(code);
  // Destroys the attributes on every return path, early errors included.
  struct AttrGuard {
    pthread_attr_t* attr;
    ~AttrGuard() { pthread_attr_destroy(attr); }
  } attr_guard{&attr};
  if (int code = pthread_attr_setstacksize(&attr, stack_bytes); code != 0) {
    return system_error(code);
  }
  // Kept on the heap because the thread receives only a raw pointer. If creation fails, the
  // unique_ptr still frees it.
  auto start = std::make_unique<ThreadStart>(ThreadStart{name, std::move(body)});
  pthread_t thread;
  if (int code = pthread_create(&thread, &attr, &thread_main, start.get()); code != 0) {
    return system_error(code);
  }
  start.release();  // the thread owns it now
  // Blocks until the body has finished.
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace larkspan
