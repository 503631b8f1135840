#include "Platform/PrefKey.h"

namespace rw {

std::string JoinPrefKey(std::string_view pattern, std::span<const std::int64_t> numbers) {
    std::string text;
    std::size_t next = 0;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] != '<') {
            text += pattern[at];
            continue;
        }
        at = pattern.find('>', at);
        text += std::to_string(numbers[next++]);
    }
    return text;
}

} // namespace rw
