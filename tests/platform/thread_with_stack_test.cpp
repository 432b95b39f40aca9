/*
 * Checks that run_on_thread_with_stack runs its body on a named thread with at least the stack
 * size asked for, and reports an error without running the body when the system refuses the stack.
 */
#include "platform/thread_with_stack.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

namespace larkspan {
namespace {

TEST(ThreadWithStack, RunsTheBodyOnANamedThreadWithTheStackAskedFor) {
  constexpr std::size_t kStack = 8 * 1024 * 1024;
  std::size_t stack = 0;
  std::string name;
  auto ran = run_on_thread_with_stack("larkspan-context", kStack, [&] {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    char buffer[32] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    name = buffer;
  });
  EXPECT_TRUE(ran.ok());
  // At least, not equal, leaves room for the system to round the size up.
  EXPECT_GE(stack, kStack);
  EXPECT_EQ(name, "larkspan-contex");  // cut to the system's 15 bytes
}

TEST(ThreadWithStack, ReportsAStackTheSystemRefuses) {
  auto ran = run_on_thread_with_stack("tiny", 1, [] { FAIL() << "ran"; });
  ASSERT_FALSE(ran.ok());
  EXPECT_FALSE(ran.error().message.empty());
}

}  // namespace
}  // namespace larkspan
