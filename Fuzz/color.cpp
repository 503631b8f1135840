// Stored colour strings: the preferences store's colour form and HTML hex colours.

#include "Fuzz/FuzzSupport.h"
#include "Platform/ColorPrefs.h"
#include "Platform/ColorText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (rw::fuzz::QuietLog(), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rw::ColorPrefs::Decode(text, "CarColor_15");
    if (const auto color = rw::ColorText::ParseHtml(text)) rw::ColorText::ToHtmlRGBA(*color);
    return 0;
}
