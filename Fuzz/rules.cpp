// The rule table (Content/Rules.json), as the game reads it before the scenes of its content folder.

#include "Fuzz/FuzzSupport.h"
#include "Platform/ContentError.h"
#include "Scripts/Rules/RuleBook.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (rw::fuzz::QuietLog(), true);
    (void)quiet;
    try {
        rw::RuleBook::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "Rules.json");
    } catch (const rw::ContentError&) {
    }
    return 0;
}
