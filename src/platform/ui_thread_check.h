#pragma once

namespace larkspan {

// The thread that runs the event loop owns the windows and what their hooks share. The runtime
// marks it before its loop starts; a test runtime marks the thread that drives it.
void mark_ui_thread();
bool on_ui_thread();

// Stops the program with a report naming the calling function when that runs on another
// thread. Release builds leave the check out.
void assert_ui_thread(const char* function = __builtin_FUNCTION(),
                      const char* file = __builtin_FILE(), unsigned line = __builtin_LINE());

}  // namespace larkspan
