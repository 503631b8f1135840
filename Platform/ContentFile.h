#pragma once

#include "Platform/Json.h"
#include "Platform/Math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class Engine;
struct FieldInfo;
class GameObject;
class Resources;
class Transform;
class TypeInfo;

// A scene or template file, read and checked: its JSON parses, every object, component type, field
// and template it names is known and every reference points at an id of the file. Reading touches
// no engine state, so it may run off the frame loop. Errors are ContentErrors naming the file, the
// position (line and column, or the path inside the document) and what is wrong. What the objects
// say is kept as plain descriptions, not as the JSON document: a scene's objects are checked and taken
// one by one as they are read, so that a large scene never stands in memory whole as a document.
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

    // Descriptions refer to each other by their numbers in the file's lists.
    using Index = std::uint32_t;
    static constexpr Index none = static_cast<Index>(-1);
    // What the file says of one object, read and checked: the objects stand in the file's order, each
    // followed by those below it, so that its children begin right after it and its subtree ends at `end`.
    struct Object {
        enum Has : std::uint8_t {
            Name = 1,
            Tag = 2,
            Layer = 4,
            Active = 8,
            Position = 16,
            Rotation = 32,
            Scale = 64
        };
        Index end = 0;
        // Where it stands, for messages: its parent (none for a root) and its number among its siblings.
        Index parent = none;
        Index number = 0;
        Index firstComponent = 0, componentCount = 0;
        // Its entry in extras(), when it has a tag, a template or a model; else none.
        Index extra = none;
        std::uint8_t has = 0;
        bool active = true;
        std::uint8_t layer = 0;
        // Empty for an object without one.
        std::string id;
        std::string name;
        Vector3 position, scale;
        Quaternion rotation;
    };
    // What few objects have.
    struct Extra {
        std::string tag, templateName, model;
    };
    struct Component {
        const TypeInfo* type = nullptr;
        Index object = 0;
        Index firstField = 0, fieldCount = 0;
    };
    // A value set on a component, in the order of the file's keys: a field, or "enabled" when `field` is
    // null.
    struct Field {
        const FieldInfo* field = nullptr;
        Index component = 0;
        Json value;
    };

    static std::shared_ptr<const ContentFile> Read(const std::filesystem::path& file, Kind kind,
                                                   Resources* templates);
    static std::shared_ptr<const ContentFile>
    Parse(const std::string& text, const std::filesystem::path& file, Kind kind, Resources* templates);

    const std::filesystem::path& file() const { return file_; }
    const std::vector<Object>& objects() const { return objects_; }
    const std::vector<Extra>& extras() const { return extras_; }
    const std::vector<Component>& components() const { return components_; }
    const std::vector<Field>& fields() const { return fields_; }
    // How deep the templates it includes nest: 0 when it includes none.
    std::size_t templateNesting() const { return templateNesting_; }
    // Whether a field of the file refers to an object.
    bool holdsReferences() const { return holdsReferences_; }
    // The object with the id, or none.
    Index FindId(std::string_view id) const;
    // Where a field's value stands in the file, as a JSON pointer ("/objects/3/components/0/text"), for a
    // message.
    std::string PointerOf(const Field& field) const;

private:
    ContentFile() = default;
    // Checks a root object description of the file, the `number`th, and keeps what it says, taking its
    // field values out of it.
    void Take(Json& root, Index number, Resources* templates);
    void Check(Json& object, Index parent, Index number, Resources* templates);
    // The extra entry of the object, made when it has none yet.
    Extra& ExtraOf(Object& object);
    // Whether the value holds a reference.
    bool CheckReferences(const Json& value, const Field& field) const;
    Index FindId(std::string_view id, std::uint32_t hash) const;
    // Adds the object's id: the object that already has it, or none.
    Index AddId(Index object);
    std::string PointerOf(const Object& object) const;
    // A ContentError naming the file and the place `below` the value `where` of the description being taken.
    [[noreturn]] void FailAt(const Json& where, const std::string& below, const std::string& what) const;
    // The same for a value `where` within a field's value.
    [[noreturn]] void FailAt(const Field& field, const Json& where, const std::string& below,
                             const std::string& what) const;

    std::filesystem::path file_;
    std::vector<Object> objects_;
    std::vector<Extra> extras_;
    std::vector<Component> components_;
    std::vector<Field> fields_;
    // The objects with an id by their ids, in open addressing: a power of two long, at most half full, and
    // small enough to stay in the cache while a large file is read.
    struct IdSlot {
        std::uint32_t hash = 0;
        Index object = none;
    };
    std::vector<IdSlot> ids_;
    std::size_t idCount_ = 0;
    std::size_t templateNesting_ = 0;
    bool holdsReferences_ = false;
    // The root description being taken.
    const Json* taking_ = nullptr;
    Index takingNumber_ = 0;
    Kind kind_ = Kind::Scene;
};

// Builds the objects of a checked file into the running engine.
class ObjectBuilder {
public:
    // Builds every root of the file (under `parent` if given), then runs Awake and OnEnable.
    static std::vector<GameObject*> Build(Engine& engine, const ContentFile& file, Transform* parent,
                                          Resources& templates);
};

} // namespace rw
