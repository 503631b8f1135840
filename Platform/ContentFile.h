#pragma once

#include "Platform/Json.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace rw {

class Engine;
class GameObject;
class Resources;
class Transform;

// A scene or template file, read and checked: its JSON parses, every object, component type, field
// and template it names is known and every reference points at an id of the file. Reading touches
// no engine state, so it may run off the frame loop. Errors are ContentErrors naming the file, the
// position (line and column, or the path inside the document) and what is wrong.
//
//   scene:    {"objects": [object, ...]}
//   template: {"object": object}
//   object:   {"id", "name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
//              "components": [{"type": "Text", "enabled": true, <field>: <value>, ...}],
//              "children": [object, ...], "template": "car15", "model": "cars/car15"}
//   "model":  the model file Models/cars/car15.glb's node tree becomes children of the object (before
//             its own "children"): one object per node, named as the node ("Body", "Wheel_FL") and
//             placed by its translation, rotation and scale, in the object's layer; a node with a mesh
//             gets a MeshFilter {"model", "mesh"} and a MeshRenderer with one material per primitive:
//             the MaterialLibrary's material of the same name when Materials.json has one (so that
//             "CarPaint" stays one recolourable paint), else the model's own material, shared by every
//             object drawing that model (MeshRenderer::materials() gives an object copies of its own).
//             The model is read with the file, off the frame loop. A model that is missing or damaged
//             does not stop the file: the object is built without the model's children and one error
//             line names the file and what is wrong.
//   value of a reference field: {"ref": "<id>"} or null; {"ref": "<id>", "path": "car15/Body"} names
//             the object at that path of names below the one with the id, such as a node of its model
class ContentFile {
public:
    enum class Kind { Scene, Template };
    // How deep templates may include templates. Reading and building a file recurse into the
    // templates it includes; the game's own files include none.
    static constexpr std::size_t MaxTemplateNesting = 16;

    static std::shared_ptr<const ContentFile> Read(const std::filesystem::path& file, Kind kind,
                                                   Resources* templates);
    static std::shared_ptr<const ContentFile>
    Parse(const std::string& text, const std::filesystem::path& file, Kind kind, Resources* templates);

    const std::filesystem::path& file() const { return file_; }
    // The root object descriptions.
    const std::vector<const Json*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objectCount_; }
    // How deep the templates it includes nest: 0 when it includes none.
    std::size_t templateNesting() const { return templateNesting_; }
    // Where a value of the file stands in it, as a JSON pointer ("/objects/3/components/0"), for a
    // message: found by a search, so that a file that is right spends nothing on naming its places.
    std::string PointerOf(const Json& value) const;

private:
    ContentFile() = default;
    void Check(const Json& object, Resources* templates);
    void CheckReferences(const Json& value) const;
    // A ContentError naming the file and the place `below` the value `where`.
    [[noreturn]] void FailAt(const Json& where, const std::string& below, const std::string& what) const;

    std::filesystem::path file_;
    Json document_;
    std::vector<const Json*> roots_;
    // The document's ids, viewing its texts.
    std::unordered_set<std::string_view> ids_;
    // The values of the components' fields, where references may stand.
    std::vector<const Json*> references_;
    std::size_t objectCount_ = 0;
    std::size_t templateNesting_ = 0;
};

// Builds the objects of a checked file into the running engine.
class ObjectBuilder {
public:
    // Builds every root of the file (under `parent` if given), then runs Awake and OnEnable.
    static std::vector<GameObject*> Build(Engine& engine, const ContentFile& file, Transform* parent,
                                          Resources& templates);
};

} // namespace rw
