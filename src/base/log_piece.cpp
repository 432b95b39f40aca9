/*
 * Cuts text to its first code points and renders the piece as a one-line JSON string.
 */
#include "base/log_piece.h"

#include <nlohmann/json.hpp>

#include "base/utf8.h"

namespace larkspan {

std::string log_piece(std::string_view text, bool already_cut) {
  const std::string_view piece = first_code_points(text, kLoggedPieceLength);
  const bool cut = already_cut || piece.size() < text.size();
  // Indent -1 keeps it on one line, false leaves non-ASCII unescaped, and `replace` turns invalid
  // UTF-8 into U+FFFD instead of throwing.
  return nlohmann::json(std::string(piece))
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
         (cut ? "\u2026" : "");
}

}  // namespace larkspan
