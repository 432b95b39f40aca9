/*
 * Checks the hand-over record a second launch sends: an eight-byte header whose last four bytes
 * hold the payload length, low byte first. The header is followed by the working folder and
 * arguments joined by bars and ended by a zero byte. decode_hand_over_payload splits such a
 * payload back apart. HandOverReader gathers a record from pieces and refuses an oversized length
 * from the header alone.
 */
#include "platform/single_instance/hand_over.h"

#include <gtest/gtest.h>

namespace larkspan {
namespace {

using Args = std::vector<std::string>;

TEST(HandOver, RecordCarriesTagLengthAndZeroEndedPayload) {
  std::string record = encode_hand_over("/home/u", {"larkspan", "--minimized"});
  std::string payload = "/home/u|larkspan|--minimized";
  payload += '\0';
  // The payload is 29 bytes, so the length is 29 in the first length byte and zero in the other
  // three.
  std::string header{'\x06', '\x06', 0, 0, static_cast<char>(payload.size()), 0, 0, 0};
  EXPECT_EQ(record, header + payload);
}

struct DecodeCase {
  const char* name;
  std::string payload;
  std::string folder;
  Args args;
};

class DecodeHandOver : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeHandOver, SplitsFolderAndArguments) {
  HandOver hand_over = decode_hand_over_payload(GetParam().payload);
  EXPECT_EQ(hand_over.working_folder, GetParam().folder);
  EXPECT_EQ(hand_over.args, GetParam().args);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeHandOver,
    ::testing::Values(
        DecodeCase{"round_trip", hand_over_payload("/w", {"prog", "--minimized"}), "/w",
                   Args{"prog", "--minimized"}},
        DecodeCase{"bar_in_argument_splits_it", hand_over_payload("/w", {"prog", "a|b"}), "/w",
                   Args{"prog", "a", "b"}},
        DecodeCase{"empty_folder", hand_over_payload("", {"prog"}), "", Args{"prog"}},
        DecodeCase{"stops_at_first_zero", std::string("/w|p\0|hidden", 12), "/w", Args{"p"}},
        DecodeCase{"no_bar_is_folder_only", "/w", "/w", Args{}},
        DecodeCase{"invalid_utf8_replaced", "/w\xff|p", "/w\xef\xbf\xbd", Args{"p"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(HandOverReader, CompletesAcrossPiecesAndKeepsTheTag) {
  std::string record = encode_hand_over("/w", {"p"});
  HandOverReader reader;
  // The first five bytes end inside the header, and the next four finish it and add one payload
  // byte. Only the last piece completes the record.
  EXPECT_EQ(reader.feed(record.substr(0, 5)), HandOverReader::Status::need_more);
  EXPECT_EQ(reader.feed(record.substr(5, 4)), HandOverReader::Status::need_more);
  EXPECT_EQ(reader.feed(record.substr(9)), HandOverReader::Status::complete);
  EXPECT_EQ(reader.tag(), kHandOverTag);
  EXPECT_EQ(reader.payload(), hand_over_payload("/w", {"p"}));
}

TEST(HandOverReader, DropsARecordLongerThanTheLimitBeforeItsPayload) {
  std::uint32_t length = kHandOverMaxPayload + 1;
  std::string header{'\x06', '\x06', 0, 0};
  for (int shift = 0; shift < 32; shift += 8) header += static_cast<char>((length >> shift) & 0xFF);
  HandOverReader reader;
  // Only the eight header bytes are fed; the declared length alone, one past kHandOverMaxPayload,
  // makes the reader refuse.
  EXPECT_EQ(reader.feed(header), HandOverReader::Status::oversized);
}

}  // namespace
}  // namespace larkspan
