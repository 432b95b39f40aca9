/*
 * Finds an entry by binary search over the sorted entries, then unpacks its Brotli stream with the
 * streaming decoder on every call. No results are kept, so each `find` decodes afresh into a new
 * buffer. Input is fed and output is drained in fixed chunks until the decoder reports success,
 * failure or input that ended too soon.
 */
#include "assets/asset_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <memory>

namespace larkspan {
namespace {

// One size serves both the input slices and the output buffer.
constexpr std::size_t kChunk = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// Nothing when the stream is damaged or ends before its last block.
std::optional<std::vector<std::uint8_t>> unpack(std::span<const std::uint8_t> packed) {
  // The unique_ptr destroys the decoder on every return path, including the failures.
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> result;
  // The packed size is only a starting guess; the unpacked file is usually larger.
  result.reserve(packed.size());
  std::array<std::uint8_t, kChunk> output{};
  std::size_t offset = 0;
  std::size_t available_in = 0;
  const std::uint8_t* next_in = nullptr;
  for (;;) {
    // A new slice is fed only once the decoder has used up the last one. For 10000 packed bytes
    // the slices are 4096, 4096 and 1808.
    if (available_in == 0 && offset < packed.size()) {
      // Feed the stream in fixed-size chunks.
      next_in = packed.data() + offset;
      available_in = std::min(kChunk, packed.size() - offset);
      offset += available_in;
    }
    std::size_t available_out = output.size();
    std::uint8_t* next_out = output.data();
    const auto status = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                      &available_out, &next_out, nullptr);
    // Output is appended before the status is checked, because every status may come with bytes
    // already written.
    result.insert(result.end(), output.data(), next_out);
    switch (status) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        return result;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // More input is wanted but every slice was already fed, so the stream was cut short.
        if (offset == packed.size()) return std::nullopt;  // ended early
        break;
      // The output buffer filled up; the loop runs again with an empty buffer and the leftover
      // input.
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> AssetTable::find(std::string_view key) const {
  const auto it =
      std::lower_bound(entries_.begin(), entries_.end(), key,
                       [](const Entry& entry, std::string_view k) { return entry.key < k; });
  // `lower_bound` gives only the first key not below `key`, so an exact match must still be
  // checked.
  if (it == entries_.end() || it->key != key) return std::nullopt;
  return unpack(it->packed);
}

}  // namespace larkspan
