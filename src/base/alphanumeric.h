#pragma once

namespace larkspan {

// True when Unicode classes `point` as alphabetic (the derived property) or numeric (a decimal
// digit, a letter number or another number, such as "½", "²" or "①").
bool is_alphanumeric(char32_t point);

}  // namespace larkspan
