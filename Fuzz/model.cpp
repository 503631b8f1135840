// Model files (.glb), as the model store reads them.

#include "Platform/ContentError.h"
#include "Platform/Models/ModelFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Parses the input and counts the model's triangles; a ContentError is an accepted refusal, while
// any other exception escapes and counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const rw::Model model =
            rw::Model::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.glb");
        model.triangleCount();
    } catch (const rw::ContentError&) {
    }
    return 0;
}
