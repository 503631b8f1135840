/*
 * Holds the slots a mesh is drawn with and swaps shared materials for private copies when they are
 * first asked for.
 */
#include "Platform/Rendering/MeshRenderer.h"

namespace rw {

static const auto meshRendererRegistration =
    Reflect<MeshRenderer>("MeshRenderer")
        .Field("materials", &MeshRenderer::sharedMaterials)
        .Operation("SetSharedMaterial", &MeshRenderer::SetSharedMaterial);

void MeshRenderer::SetSharedMaterial(std::size_t index, std::shared_ptr<Material> material) {
    // Slots skipped by growing stay null: setting index 3 of a one-slot list leaves 1 and 2 empty.
    if (index >= sharedMaterials.size()) sharedMaterials.resize(index + 1);
    sharedMaterials[index] = std::move(material);
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    copies_.resize(sharedMaterials.size());
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) {
        auto& slot = sharedMaterials[i];
        // A slot still holding its own copy is kept, so repeated calls preserve changes; a newly
        // placed material differs from the copy and is copied afresh.
        if (!slot || slot == copies_[i]) continue;
        copies_[i] = std::make_shared<Material>(*slot);
        slot = copies_[i];
    }
    return sharedMaterials;
}

Material* MeshRenderer::material() {
    const auto& own = materials();
    return own.empty() ? nullptr : own[0].get();
}

} // namespace rw
