// Scene files, as the scene loader reads and builds them.

#include "Fuzz/ContentInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rw::fuzz::ReadContent(rw::fuzz::ContentKind::Scene, data, size);
    return 0;
}
