#pragma once

#include "Platform/Component.h"
#include "Platform/Reflection.h"

#include <string>

namespace rw {

// A mesh as a MeshFilter names it, for a field that chooses one: {"model": "wheels/rim3", "mesh": "Rim"}
// (the model left out names a built-in mesh).
struct MeshReference {
    std::string model;
    std::string mesh;
    friend bool operator==(const MeshReference&, const MeshReference&) = default;
};

template <> struct FieldCodec<MeshReference> {
    static void Read(const Json& j, MeshReference& out, ReferenceResolver& r);
    static Json Write(const MeshReference& v);
};

// The shape an object's MeshRenderer draws.
//   "mesh" alone:          a built-in mesh: "box", "cylinder", "plane", "ramp" or "wheel".
//   "model" and "mesh":    the mesh of that name inside the model file Models/<model>.glb, else the
//                          mesh of the model's node of that name:
//                          {"type": "MeshFilter", "model": "cars/car15", "mesh": "Body"}
// A model mesh has one part per primitive; the MeshRenderer's material slot i draws part i. A name
// that finds nothing draws nothing (a missing or damaged model file is reported once, by name).
class MeshFilter : public Component {
public:
    std::string mesh;
    // A model path under Content/Models without ".glb" ("cars/car15", "props/stop_sign"); empty for
    // the built-in meshes.
    std::string model;

    MeshReference reference() const { return {model, mesh}; }
    void SetMesh(const MeshReference& reference) {
        model = reference.model;
        mesh = reference.mesh;
    }
};

} // namespace rw
