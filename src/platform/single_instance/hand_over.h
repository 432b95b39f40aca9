#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspan {

// The record a second launch sends to the running instance: a 32-bit tag, a 32-bit payload
// length (both little-endian), then the payload.
inline constexpr std::uint32_t kHandOverTag = 1542;
inline constexpr std::size_t kHandOverHeaderBytes = 8;
// Far above any real argument list; a longer record's payload is not kept.
inline constexpr std::size_t kHandOverMaxPayload = 1024 * 1024;

struct HandOver {
  std::string working_folder;
  std::vector<std::string> args;
};

// The payload: the folder, "|", the arguments joined by "|", then one zero byte.
std::string hand_over_payload(std::string_view working_folder,
                              const std::vector<std::string>& args);

// The whole record with its header.
std::string encode_hand_over(std::string_view working_folder, const std::vector<std::string>& args);

// Reads up to the first zero byte, replaces invalid UTF-8 and splits at every "|": the first
// piece is the folder, the rest are the arguments.
HandOver decode_hand_over_payload(std::string_view payload);

// Collects one record from a stream as bytes arrive.
class HandOverReader {
 public:
  enum class Status { need_more, complete, oversized };

  Status feed(std::string_view bytes);
  std::uint32_t tag() const { return tag_; }
  // The payload length the header announced; valid once the header is in.
  std::size_t length() const { return length_.value_or(0); }
  // Valid once complete.
  std::string_view payload() const;

 private:
  std::string buffer_;
  std::uint32_t tag_ = 0;
  std::optional<std::size_t> length_;
};

}  // namespace larkspan
