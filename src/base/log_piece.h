#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace larkspan {

// How much of a text from outside goes into a log line, in code points.
inline constexpr std::size_t kLoggedPieceLength = 32;

// The start of `text`, quoted as a JSON string so that it stays on one line, with an ellipsis
// after the quotes when the text went on past it, or when `text` is itself already a cut piece.
std::string log_piece(std::string_view text, bool already_cut = false);

}  // namespace larkspan
