// Template files, as the resource store reads them and instantiates them.

#include "Fuzz/ContentInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rw::fuzz::ReadContent(rw::fuzz::ContentKind::Template, data, size);
    return 0;
}
