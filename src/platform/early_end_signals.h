#pragma once

namespace larkspan {

// Makes SIGTERM, SIGHUP and SIGINT end the process at once with status 0, writing nothing.
// Called first thing in main, before any thread starts; the runtime replaces it with its normal
// end (exit hooks included) once the event loop runs.
void exit_quietly_on_end_signals();

}  // namespace larkspan
