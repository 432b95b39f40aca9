#pragma once

#include <glib.h>

#include <functional>

#include "platform/ui_thread_check.h"

namespace larkspan {

// Queues `work` for the UI thread's event loop and returns at once. The one way work from
// another thread reaches the UI thread.
void post_to_ui(std::function<void()> work);

// Queues `work` for the loop that runs `context` and returns at once.
void post_to_context(GMainContext* context, std::function<void()> work);

// Runs `work` on the UI thread and waits until it is done: at once on the UI thread.
void run_on_ui_and_wait(const std::function<void()>& work);

}  // namespace larkspan
