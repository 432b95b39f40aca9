#include "lib/run_shell.h"

int main() {
  larkspan::run_shell();
}
