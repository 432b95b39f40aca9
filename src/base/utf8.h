#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace larkspan {

// True when `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool is_valid_utf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD, one replacement for each maximal
// invalid prefix.
std::string replace_invalid_utf8(std::string_view text);

// JSON `text` with every `\u` escape of a lone UTF-16 surrogate (a high one not followed by a
// low one, or a low one on its own) replaced by `\ufffd`. Script engines write such escapes for
// strings cut inside a pair; JSON readers that want well-formed Unicode refuse them.
std::string replace_lone_surrogate_escapes(std::string_view text);

// The start of `text` up to its `count`th code point: a piece of page input short enough for a
// log line, never cut inside a sequence. Continuation bytes count with the byte before them.
std::string_view first_code_points(std::string_view text, std::size_t count);

}  // namespace larkspan
