#pragma once

#include <sys/un.h>

#include <chrono>
#include <string_view>

namespace larkspan {

enum class HandOverOutcome {
  answered,     // the running instance handled the record
  no_receiver,  // nothing listens at the address: start as an instance of our own
  timed_out,    // the running instance did not answer in time
};

// Sends one hand-over record and waits for the one-byte answer, all within `limit`. A receiver
// that is busy (its queue full, or it closed the connection unanswered) is tried again.
HandOverOutcome send_hand_over(const sockaddr_un& address, std::string_view record,
                               std::chrono::milliseconds limit);

}  // namespace larkspan
