#pragma once

#include "Platform/Component.h"
#include "Platform/Rendering/MaterialLibrary.h"

#include <memory>
#include <vector>

namespace rw {

// Draws the object's mesh (its MeshFilter) with one material per part of the mesh. The materials
// are shared with every object naming the same ones, until materials() gives this object copies
// of its own. A scene names them: "materials": ["CarPaint", "Glass"].
class MeshRenderer : public Component {
public:
    // What the renderer draws with, shared or this object's own.
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // The first material, or nullptr.
    Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }
    // Puts a (shared) material in slot `index`, growing the list when needed.
    void SetSharedMaterial(std::size_t index, std::shared_ptr<Material> material);

    // This object's own materials. The first use after a shared material is put in place copies
    // it, and the copy takes its place here; changing these changes this object only.
    const std::vector<std::shared_ptr<Material>>& materials();
    // The first of materials(), or nullptr.
    Material* material();

private:
    // The copies this renderer made, slot by slot; a slot is this object's own while its copy is
    // still the one in sharedMaterials.
    std::vector<std::shared_ptr<Material>> copies_;
};

} // namespace rw
