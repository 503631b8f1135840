/*
 * Registers the component that names a mesh, and converts a mesh reference to and from a JSON
 * record.
 */
#include "Platform/Rendering/MeshFilter.h"

#include "Platform/RecordCodec.h"

namespace rw {

static const auto meshFilterRegistration =
    Reflect<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh).Field("model", &MeshFilter::model);

namespace {
// Reading and writing are both given this table, so a field added here takes part in both
// directions.
const auto referenceFields =
    std::tuple{RecordField{"model", &MeshReference::model}, RecordField{"mesh", &MeshReference::mesh}};
} // namespace

void FieldCodec<MeshReference>::Read(const Json& j, MeshReference& out, ReferenceResolver& r) {
    ReadRecord(j, out, r, "a mesh {\"model\", \"mesh\"}", referenceFields);
}

Json FieldCodec<MeshReference>::Write(const MeshReference& v) {
    return WriteRecord(v, referenceFields);
}

} // namespace rw
