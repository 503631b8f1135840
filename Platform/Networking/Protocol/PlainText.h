#pragma once

// Text that comes from outside (names of players, lobbies and rooms) as the room service takes it and
// writes it down. Plain text is UTF-8, each character in its shortest form, with none of the
// characters that are not shown as themselves: control characters (C0, DEL, C1), the line and
// paragraph separators, and the marks, embeddings, overrides and isolates that turn the direction of
// the text around them. It stands on the standard library only, for the game and the room server.

#include <cstddef>
#include <string>
#include <string_view>

namespace rw::wire {

bool IsPlainText(std::string_view text);

// The text made plain: every byte that does not start a plain character becomes a space (a character
// that is not shown as itself becomes one space), and it is cut within `maxBytes` where a character
// ends.
std::string Plain(std::string_view text, std::size_t maxBytes);

// The text as a log line quotes it: plain characters as they are, a backslash and both quotes after a
// backslash, a character that is not shown as itself as \u and its four hex digits, and a byte that
// starts no character (or a control character of the first 128) as \x and its two.
std::string Escaped(std::string_view text);

} // namespace rw::wire
