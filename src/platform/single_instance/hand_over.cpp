/*
 * Builds and parses the hand-over record. encode_hand_over puts a little-endian tag and length
 * before a zero-terminated payload of folder and arguments. HandOverReader gathers the record from
 * chunks as they arrive, and once it reports complete, decode_hand_over_payload splits the payload
 * back into folder and arguments.
 */
#include "platform/single_instance/hand_over.h"

#include "base/utf8.h"

namespace larkspan {
namespace {

// Lowest byte first: 300 gives 0x2C, 0x01, 0x00, 0x00.
void append_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Reads the first four bytes, so callers must check that they are there.
std::uint32_t read_u32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return value;
}

}  // namespace

std::string hand_over_payload(std::string_view working_folder,
                              const std::vector<std::string>& args) {
  std::string payload(working_folder);
  payload += '|';
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) payload += '|';
    payload += args[i];
  }
  payload += '\0';
  return payload;
}

std::string encode_hand_over(std::string_view working_folder,
                             const std::vector<std::string>& args) {
  std::string payload = hand_over_payload(working_folder, args);
  std::string record;
  append_u32(record, kHandOverTag);
  append_u32(record, static_cast<std::uint32_t>(payload.size()));
  return record + payload;
}

HandOver decode_hand_over_payload(std::string_view payload) {
  std::string text = replace_invalid_utf8(payload.substr(0, payload.find('\0')));
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1) {
    pieces.push_back(text.substr(start, bar - start));
  }
  // The text after the last bar is always pushed, so pieces is never empty and front() is valid.
  pieces.push_back(text.substr(start));
  HandOver hand_over{std::move(pieces.front()), {}};
  hand_over.args.assign(std::make_move_iterator(pieces.begin() + 1),
                        std::make_move_iterator(pieces.end()));
  return hand_over;
}

HandOverReader::Status HandOverReader::feed(std::string_view bytes) {
  buffer_ += bytes;
  // The header is parsed once, on the first feed that completes it.
  if (!length_) {
    if (buffer_.size() < kHandOverHeaderBytes) return Status::need_more;
    tag_ = read_u32(buffer_);
    length_ = read_u32(std::string_view(buffer_).substr(4));
    if (*length_ > kHandOverMaxPayload) return Status::oversized;
  }
  // With a length of 5 and 10 bytes buffered, 2 payload bytes are in, so the result is need_more.
  return buffer_.size() - kHandOverHeaderBytes >= *length_ ? Status::complete : Status::need_more;
}

std::string_view HandOverReader::payload() const {
  return std::string_view(buffer_).substr(kHandOverHeaderBytes, length_.value_or(0));
}

}  // namespace larkspan
