#include "platform/early_end_signals.h"

#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace larkspan {
namespace {

// Only async-signal-safe calls here: nothing has been started that needs saving yet.
void exit_quietly(int) {
  _exit(0);
}

}  // namespace

void exit_quietly_on_end_signals() {
  struct sigaction action {};
  action.sa_handler = &exit_quietly;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
}

}  // namespace larkspan
