#include "Platform/Networking/Protocol/PlainText.h"

#include <algorithm>
#include <cstdio>

namespace rw::wire {
namespace {

// One character read from the front of a text: its code point and length in bytes; length 0 when the
// bytes there are no character in its shortest UTF-8 form (an overlong form, a surrogate, a code point
// past U+10FFFF, a sequence cut short).
struct Character {
    char32_t code = 0;
    std::size_t length = 0;
};

Character Next(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    if (first < 0x80) return {first, 1};
    std::size_t length = 0;
    // The range the second byte must fall in: it rules out the overlong forms, the surrogates and what
    // lies past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return {};
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return {};
    char32_t code = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        code = code << 6 | (byte(i) & 0x3F);
    }
    return {code, length};
}

// Whether a character is shown as itself: not a control character, not a line or paragraph
// separator, not a mark, embedding, override or isolate of the text's direction.
bool Shown(char32_t code) {
    return !(code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x061C || code == 0x200E ||
             code == 0x200F || code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E) ||
             (code >= 0x2066 && code <= 0x2069));
}

} // namespace

bool IsPlainText(std::string_view text) {
    while (!text.empty()) {
        const Character c = Next(text);
        if (c.length == 0 || !Shown(c.code)) return false;
        text.remove_prefix(c.length);
    }
    return true;
}

std::string Plain(std::string_view text, std::size_t maxBytes) {
    std::string out;
    while (!text.empty()) {
        const Character c = Next(text);
        const bool plain = c.length > 0 && Shown(c.code);
        const std::size_t length = plain ? c.length : 1;
        if (out.size() + length > maxBytes) break;
        if (plain)
            out.append(text.substr(0, c.length));
        else
            out += ' ';
        text.remove_prefix(std::max<std::size_t>(c.length, 1));
    }
    return out;
}

std::string Escaped(std::string_view text) {
    std::string out;
    char escape[16];
    while (!text.empty()) {
        const Character c = Next(text);
        if (c.length == 0 || c.code < 0x20 || c.code == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[0]));
            out += escape;
            text.remove_prefix(1);
            continue;
        }
        if (!Shown(c.code)) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c.code));
            out += escape;
        } else {
            if (c.code == '\\' || c.code == '\'' || c.code == '"') out += '\\';
            out.append(text.substr(0, c.length));
        }
        text.remove_prefix(c.length);
    }
    return out;
}

} // namespace rw::wire
