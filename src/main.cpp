#include "app/run_shell.h"
#include "platform/early_end_signals.h"

int main(int argc, char** argv) {
  // A session that ends while the program is still starting must not kill it by the signal.
  larkspan::exit_quietly_on_end_signals();
  larkspan::run_shell(argc, argv);
}
