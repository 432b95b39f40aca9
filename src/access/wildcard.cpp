#include "access/wildcard.h"

namespace larkspan {

void Wildcard::add_literal(char c) {
  pieces_.back() += c;
}

void Wildcard::add_star() {
  if (!pieces_.back().empty() || pieces_.size() == 1) pieces_.emplace_back();
}

bool Wildcard::matches(std::string_view text) const {
  if (pieces_.size() == 1) return text == pieces_.front();
  // Anchor the first piece at the start and the last at the end; the pieces between take the
  // earliest place each, which finds a match whenever one exists.
  const std::string& first = pieces_.front();
  const std::string& last = pieces_.back();
  if (text.size() < first.size() + last.size() || !text.starts_with(first) ||
      !text.ends_with(last)) {
    return false;
  }
  std::string_view middle = text.substr(first.size(), text.size() - first.size() - last.size());
  for (std::size_t i = 1; i + 1 < pieces_.size(); ++i) {
    const auto at = middle.find(pieces_[i]);
    if (at == std::string_view::npos) return false;
    middle.remove_prefix(at + pieces_[i].size());
  }
  return true;
}

}  // namespace larkspan
