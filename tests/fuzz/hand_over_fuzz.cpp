// A hand-over record from another launch, arriving in pieces of any size: the reader settles
// on one answer however the bytes are cut, and a decoded record sent again decodes the same.
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/single_instance/hand_over.h"

using namespace larkspan;

namespace {

// Feeds `bytes` in pieces of `piece` bytes until the reader stops asking for more.
HandOverReader::Status feed_in_pieces(HandOverReader& reader, std::string_view bytes,
                                      std::size_t piece) {
  auto status = HandOverReader::Status::need_more;
  while (status == HandOverReader::Status::need_more && !bytes.empty()) {
    status = reader.feed(bytes.substr(0, piece));
    bytes.remove_prefix(std::min(piece, bytes.size()));
  }
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the piece size; the rest is the stream.
  const std::size_t piece = data[0] % 16 + 1;
  const std::string_view stream = fuzz::as_text(data + 1, size - 1);

  HandOverReader whole;
  const auto status = whole.feed(stream);
  HandOverReader pieces;
  fuzz::require(feed_in_pieces(pieces, stream, piece) == status,
                "the answer does not depend on how the bytes arrive");
  if (status != HandOverReader::Status::complete) return 0;
  fuzz::require(pieces.payload() == whole.payload() && pieces.tag() == whole.tag(),
                "the same record however the bytes arrive");

  const HandOver hand_over = decode_hand_over_payload(whole.payload());
  if (hand_over.args.empty()) return 0;  // sent again, "folder|" would carry one empty argument
  HandOverReader resent;
  fuzz::require(resent.feed(encode_hand_over(hand_over.working_folder, hand_over.args)) ==
                        HandOverReader::Status::complete &&
                    resent.tag() == kHandOverTag,
                "an encoded record is complete");
  const HandOver again = decode_hand_over_payload(resent.payload());
  fuzz::require(again.working_folder == hand_over.working_folder && again.args == hand_over.args,
                "a decoded record sent again decodes the same");
  return 0;
}
