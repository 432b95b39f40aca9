/*
 * Checks that assert_ui_thread stops the program, naming the calling function, when called off the
 * thread mark_ui_thread marked.
 */
#include "platform/ui_thread_check.h"

#include <gtest/gtest.h>

#include <thread>

namespace larkspan {
namespace {

void touch_window_state() {
  assert_ui_thread();
}

TEST(AssertUiThreadDeathTest, StopsNamingTheFunctionCalledFromAnotherThread) {
#ifdef NDEBUG
  GTEST_SKIP() << "release builds leave the check out";
#endif
  // The threadsafe style suits a death statement that starts its own thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  mark_ui_thread();
  touch_window_state();  // on the UI thread: no stop
  EXPECT_DEATH(std::thread(&touch_window_state).join(),
               "touch_window_state called off the UI thread");
}

}  // namespace
}  // namespace larkspan
