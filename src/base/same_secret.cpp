/*
 * Checks equal length first, then compares bytes with libsodium's constant-time sodium_memcmp.
 */
#include "base/same_secret.h"

#include <sodium.h>

namespace larkspan {

bool same_secret(std::string_view received, std::string_view secret) {
  return received.size() == secret.size() &&
         sodium_memcmp(received.data(), secret.data(), secret.size()) == 0;
}

}  // namespace larkspan
