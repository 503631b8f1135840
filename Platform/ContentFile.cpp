#include "Platform/ContentFile.h"

#include "Platform/ContentError.h"
#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/Rendering/MaterialLibrary.h"
#include "Platform/Rendering/MeshFilter.h"
#include "Platform/Rendering/MeshRenderer.h"
#include "Platform/Resources.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string_view>
#include <type_traits>

namespace rw {
namespace {

// The keys of an object description.
enum ObjectKey {
    // These values index objectKeys and the table of found keys in Check, so both lists must keep
    // the same order.
    IdKey,
    NameKey,
    TagKey,
    LayerKey,
    ActiveKey,
    PositionKey,
    RotationKey,
    ScaleKey,
    ComponentsKey,
    ChildrenKey,
    TemplateKey,
    ModelKey,
    // Serves as the length of the tables and as the answer for an unknown key.
    ObjectKeyCount
};
constexpr std::string_view objectKeys[ObjectKeyCount] = {"id",         "name",     "tag",      "layer",
                                                         "active",     "position", "rotation", "scale",
                                                         "components", "children", "template", "model"};

// A linear search over the twelve keys; a text that matches none gives ObjectKeyCount, which
// callers must test before using the result as an index.
std::size_t ObjectKeyOf(std::string_view key) {
    std::size_t k = 0;
    while (k < ObjectKeyCount && objectKeys[k] != key) ++k;
    return k;
}

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& where, const std::string& what) {
    // An empty position stands for the document itself and is written as "/".
    throw ContentError(file.string() + ": " + (where.empty() ? "/" : where) + ": " + what);
}

// The number the next entry of a list of descriptions gets.
template <class List> ContentFile::Index NextIndex(const List& list) {
    return static_cast<ContentFile::Index>(list.size());
}

std::uint32_t HashOf(std::string_view id) {
    // Cutting the hash to 32 bits keeps a slot small. Different ids may share a hash, so a match
    // still has to be confirmed by comparing the ids themselves.
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(id));
}

bool IsReference(const Json& value) {
    // Any object with a "ref" key counts, whatever that key holds; CheckReferences tests the value
    // afterwards.
    return value.is_object() && value.contains("ref");
}

// Extends `pointer` with the path from `at` down to `value`, when `value` stands there.
bool FindPath(const Json& at, const Json& value, std::string& pointer) {
    // Compares addresses, not contents, so an equal value elsewhere in the document is not
    // mistaken for this one. Callers must therefore pass a reference into the tree itself, not a
    // copy.
    if (&at == &value) return true;
    const std::size_t length = pointer.size();
    if (at.is_array()) {
        for (std::size_t i = 0; i < at.size(); ++i) {
            pointer += "/" + std::to_string(i);
            if (FindPath(at[i], value, pointer)) return true;
            // Takes back the step that led nowhere: "/objects/3/components/0" shrinks to
            // "/objects/3/components" before "/1" is tried.
            pointer.resize(length);
        }
    } else if (at.is_object()) {
        for (const auto& [key, item] : at.items()) {
            pointer += "/" + key;
            if (FindPath(item, value, pointer)) return true;
            pointer.resize(length);
        }
    }
    return false;
}

} // namespace

std::shared_ptr<const ContentFile> ContentFile::Read(const std::filesystem::path& file, Kind kind,
                                                     Resources* templates) {
    return Parse(ReadTextFile(file), file, kind, templates);
}

// Scene roots arrive one by one through a callback, while a template has a single root, taken as
// number 0. Both kinds then go through the same reference check. For a scene, errors in the shape
// of the document win over errors in its objects.
std::shared_ptr<const ContentFile> ContentFile::Parse(const std::string& text,
                                                      const std::filesystem::path& file, Kind kind,
                                                      Resources* templates) {
    std::shared_ptr<ContentFile> content(new ContentFile());
    content->file_ = file;
    content->kind_ = kind;
    if (kind == Kind::Scene) {
        // Each object is checked and taken while its part of the document is fresh, and the part freed
        // then. The first error waits until the whole text is known to be JSON of a scene's shape.
        std::exception_ptr error;
        const Json doc =
            ParseJsonElements(text, file.string(), "objects", [&](Json& object, std::size_t number) {
                // The first object starts the list afresh: when "objects" stands twice, the later
                // array is the one that counts.
                if (number == 0) {
                    *content = ContentFile();
                    // The assignment above also wiped the file name, which error messages need.
                    // The kind falls back to Scene, which is right in this branch.
                    content->file_ = file;
                    error = nullptr;
                }
                // After an error the remaining objects are passed over, but the text is still
                // parsed to its end.
                if (error) return;
                try {
                    content->Take(object, static_cast<Index>(number), templates);
                } catch (const ContentError&) {
                    error = std::current_exception();
                }
            });
        if (!doc.is_object()) Fail(file, "", "expected a JSON object");
        if (!doc.contains("objects") || !doc["objects"].is_array())
            Fail(file, "", "a scene needs an \"objects\" array");
        // Thrown only now, so that broken JSON or a missing "objects" array is reported first.
        if (error) std::rethrow_exception(error);
    } else {
        Json doc = ParseJson(text, file.string());
        if (!doc.is_object()) Fail(file, "", "expected a JSON object");
        if (!doc.contains("object") || !doc["object"].is_object())
            Fail(file, "", "a template needs an \"object\"");
        content->Take(doc["object"], 0, templates);
    }
    // The descriptions may be gone by now, so the pointer must not outlive the taking. From here
    // on errors are placed through the kept fields instead.
    content->taking_ = nullptr;
    // Entries for "enabled" have a null field and hold a plain boolean, so they are skipped. The
    // check must run for every other field, even after a reference was found, because it also
    // rejects bad ones.
    for (const Field& field : content->fields_)
        if (field.field && content->CheckReferences(field.value, field)) content->holdsReferences_ = true;
    return content;
}

ContentFile::Index ContentFile::FindId(std::string_view id) const {
    return FindId(id, HashOf(id));
}

ContentFile::Index ContentFile::FindId(std::string_view id, std::uint32_t hash) const {
    // Without slots the mask below would wrap around to all ones and index past the empty list.
    if (ids_.empty()) return none;
    // The length is a power of two, so the mask does the work of a remainder: with 64 slots the
    // mask is 63 and hash 130 starts at slot 2.
    const std::size_t mask = ids_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const IdSlot& slot = ids_[i];
        // An empty slot ends the search, because an id is placed in the first free slot from its
        // start and none is ever removed. At least half the slots are free, so the loop is sure to
        // end.
        if (slot.object == none) return none;
        if (slot.hash == hash && objects_[slot.object].id == id) return slot.object;
    }
}

// The object's id must already be stored, since the table keeps only its hash and index and reads
// the text from objects_. When the id is taken, nothing is added and the earlier holder is
// returned.
ContentFile::Index ContentFile::AddId(Index object) {
    const std::string& id = objects_[object].id;
    const std::uint32_t hash = HashOf(id);
    if (const Index holder = FindId(id, hash); holder != none) return holder;
    const auto place = [](std::vector<IdSlot>& slots, IdSlot slot) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = slot.hash & mask;
        while (slots[i].object != none) i = (i + 1) & mask;
        slots[i] = slot;
    };
    // Keeps the table at most half full after the insertion. The first id makes 64 slots; the 32nd
    // still fits, as 32 * 2 is 64, and the 33rd doubles the table to 128.
    if ((idCount_ + 1) * 2 > ids_.size()) {
        std::vector<IdSlot> grown(std::max<std::size_t>(64, ids_.size() * 2));
        // Slots depend on the mask, so each entry is placed anew in the larger table. The stored
        // hashes save hashing the ids again.
        for (const IdSlot& slot : ids_)
            if (slot.object != none) place(grown, slot);
        ids_ = std::move(grown);
    }
    place(ids_, {hash, object});
    ++idCount_;
    return none;
}

// Climbs to the root and adds one step per level on the way back: the second child of the fourth
// scene root gives "/objects/3/children/1".
std::string ContentFile::PointerOf(const Object& object) const {
    if (object.parent == none)
        return kind_ == Kind::Scene ? "/objects/" + std::to_string(object.number) : "/object";
    return PointerOf(objects_[object.parent]) + "/children/" + std::to_string(object.number);
}

std::string ContentFile::PointerOf(const Field& field) const {
    const Component& component = components_[field.component];
    const Object& object = objects_[component.object];
    // Component indexes run through the whole file, while a pointer counts within the object:
    // component 7 of an object whose first is 5 becomes "/components/2".
    return PointerOf(object) + "/components/" + std::to_string(field.component - object.firstComponent) +
           "/" + (field.field ? field.field->name : "enabled");
}

// Works only while a root is being taken, as it searches that root for the address of `where`. The
// search costs time only when something has already failed.
void ContentFile::FailAt(const Json& where, const std::string& below, const std::string& what) const {
    std::string pointer =
        kind_ == Kind::Scene ? "/objects/" + std::to_string(takingNumber_) : std::string("/object");
    // If the value is not found, the message keeps just the part given in `below`, not a wrong
    // path.
    if (!FindPath(*taking_, where, pointer)) pointer.clear();
    Fail(file_, pointer + below, what);
}

void ContentFile::FailAt(const Field& field, const Json& where, const std::string& below,
                         const std::string& what) const {
    std::string pointer = PointerOf(field);
    // Field values were moved out of the document, so the search starts at the kept value and the
    // path before it comes from the field's indexes.
    if (!FindPath(field.value, where, pointer)) pointer.clear();
    Fail(file_, pointer + below, what);
}

void ContentFile::Take(Json& root, Index number, Resources* templates) {
    taking_ = &root;
    takingNumber_ = number;
    Check(root, none, number, templates);
}

ContentFile::Extra& ContentFile::ExtraOf(Object& object) {
    // Tags, templates and models are rare, so an object without them carries only an index. The
    // returned reference holds until another entry is added, so it should be used at once.
    if (object.extra == none) {
        object.extra = NextIndex(extras_);
        extras_.emplace_back();
    }
    return extras_[object.extra];
}

// Appends one object and then everything below it, so that list order is depth-first order. Each
// subtree is thus an unbroken range, which the builder relies on to step from child to child. A
// failure at any point throws and abandons the file.
void ContentFile::Check(Json& object, Index parent, Index number, Resources* templates) {
    if (!object.is_object()) FailAt(object, "", "expected an object description");
    // Each key looked up once, in one pass over the description.
    Json* at[ObjectKeyCount] = {};
    for (auto& [key, value] : object.get_ref<Json::object_t&>()) {
        const std::size_t k = ObjectKeyOf(key);
        if (k == ObjectKeyCount) FailAt(object, "/" + key, "unknown object property '" + key + "'");
        at[k] = &value;
    }
    auto expect = [&](ObjectKey key, auto&& test, const char* what) {
        // An absent key passes: all of these properties are optional, and the tests run before the
        // object is added to the list.
        if (at[key] && !test(*at[key])) FailAt(object, "/" + std::string(objectKeys[key]), what);
    };
    expect(
        IdKey, [](const Json& v) { return v.is_string() && !v.get_ref<const std::string&>().empty(); },
        "expected an id text");
    expect(
        NameKey, [](const Json& v) { return v.is_string(); }, "expected a name text");
    expect(
        TagKey, [](const Json& v) { return v.is_string(); }, "expected a tag text");
    expect(
        LayerKey, [](const Json& v) { return v.is_number_integer() && v >= 0 && v < 32; },
        "expected a layer 0 to 31");
    expect(
        ActiveKey, [](const Json& v) { return v.is_boolean(); }, "expected true or false");

    const Index index = NextIndex(objects_);
    // This reference is good only until the children are added, since growing the list may move
    // its objects. After that the object is reached through `index`.
    Object& out = objects_.emplace_back();
    out.parent = parent;
    out.number = number;
    if (at[NameKey]) {
        // The flag tells a given value from a default one, so the builder leaves alone what the
        // file does not mention, such as the layer a template has set.
        out.has |= Object::Name;
        out.name = std::move(at[NameKey]->get_ref<std::string&>());
    }
    if (at[TagKey]) {
        out.has |= Object::Tag;
        ExtraOf(out).tag = std::move(at[TagKey]->get_ref<std::string&>());
    }
    if (at[LayerKey]) {
        out.has |= Object::Layer;
        out.layer = at[LayerKey]->get<std::uint8_t>();
    }
    if (at[ActiveKey]) {
        out.has |= Object::Active;
        out.active = at[ActiveKey]->get<bool>();
    }
    const auto place = [&](ObjectKey key, Object::Has has, auto& value) {
        if (!at[key]) return;
        try {
            NoReferences none;
            // The codec is chosen by the type of the target, so one lambda serves both vectors and
            // the rotation. Its error lacks a position, which the handler adds.
            FieldCodec<std::remove_reference_t<decltype(value)>>::Read(*at[key], value, none);
        } catch (const ContentError& e) {
            FailAt(object, "/" + std::string(objectKeys[key]), e.what());
        }
        out.has |= has;
    };
    place(PositionKey, Object::Position, out.position);
    place(RotationKey, Object::Rotation, out.rotation);
    place(ScaleKey, Object::Scale, out.scale);
    if (at[IdKey]) {
        out.id = std::move(at[IdKey]->get_ref<std::string&>());
        // The same id anywhere in the file is an error, at any depth and across roots, because
        // references name objects by id alone.
        if (AddId(index) != none) FailAt(object, "/id", "the id '" + objects_[index].id + "' is used twice");
    }
    if (const Json* templateName = at[TemplateKey]) {
        if (!templateName->is_string()) FailAt(object, "/template", "expected a template name");
        const std::string& name = templateName->get_ref<const std::string&>();
        // Without a Resources to look in, every template name is refused.
        if (!templates || !templates->Exists(name))
            FailAt(object, "/template", "no template named '" + name + "'");
        std::size_t nesting = 0;
        try {
            // One more than the included template's own depth: a template that includes nothing
            // counts 0, so using it gives 1. A depth of 16 is still accepted and 17 is not.
            nesting = templates->Template(name)->templateNesting() + 1;
        } catch (const ContentError& e) {
            FailAt(object, "/template", std::string("template '") + name + "' cannot be used: " + e.what());
        }
        if (nesting > MaxTemplateNesting)
            FailAt(object, "/template", "templates nest deeper than " + std::to_string(MaxTemplateNesting));
        // The file's depth is that of its deepest template, whichever object includes it.
        templateNesting_ = std::max(templateNesting_, nesting);
        ExtraOf(out).templateName = name;
    }
    if (const Json* model = at[ModelKey]) {
        if (!model->is_string() || !ModelStore::ValidName(model->get_ref<const std::string&>()))
            FailAt(object, "/model",
                   "expected a model name, a path under Models/ without .glb (\"cars/car15\")");
        // Read now, off the frame loop; a model that cannot be read leaves the object empty when it is
        // built, with one error line then, and does not stop the file from loading.
        if (templates) {
            try {
                templates->models().Get(model->get_ref<const std::string&>());
            } catch (const ContentError&) {
            }
        }
        ExtraOf(out).model = model->get_ref<const std::string&>();
    }
    // Set even when there are no components, so that the object's range is valid and empty.
    out.firstComponent = NextIndex(components_);
    if (Json* components = at[ComponentsKey]) {
        if (!components->is_array()) FailAt(object, "/components", "expected an array of components");
        for (Json& component : *components) {
            if (!component.is_object() || !component.contains("type") || !component["type"].is_string())
                FailAt(component, "", "a component needs a \"type\"");
            const std::string& typeName = component["type"].get_ref<const std::string&>();
            const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
            if (!type) FailAt(component, "/type", "unknown component '" + typeName + "'");
            // A type may be registered without a way to create it, and the builder could not add
            // it later.
            if (!type->create)
                FailAt(component, "/type", "component '" + typeName + "' cannot be created on its own");
            const Index taken = NextIndex(components_);
            // The field count is filled in below, once the fields are in; the component is
            // addressed by index because the list may grow.
            components_.push_back({type, index, NextIndex(fields_), 0});
            for (auto& [key, value] : component.get_ref<Json::object_t&>()) {
                if (key == "type") continue;
                if (key == "enabled") {
                    if (!value.is_boolean()) FailAt(component, "/enabled", "expected true or false");
                    // The null field marks this entry as the enabled switch for the builder and
                    // for PointerOf.
                    fields_.push_back({nullptr, taken, value});
                    continue;
                }
                const FieldInfo* field = type->FindField(key);
                if (!field) FailAt(component, "/" + key, typeName + " has no field '" + key + "'");
                // Moved rather than copied, so a large value is not held twice. The emptied value
                // stays in place, and errors about later keys can still be located.
                fields_.push_back({field, taken, std::move(value)});
            }
            // Ranges are differences of list lengths: with a first field of 10 and 13 fields now,
            // the component has 3.
            components_[taken].fieldCount = NextIndex(fields_) - components_[taken].firstField;
        }
    }
    // Counted before the children are visited, as they append their components to the same list.
    objects_[index].componentCount = NextIndex(components_) - objects_[index].firstComponent;
    if (Json* children = at[ChildrenKey]) {
        if (!children->is_array()) FailAt(object, "/children", "expected an array of objects");
        Index child = 0;
        for (Json& description : *children) Check(description, index, child++, templates);
    }
    // One past the last descendant: an object at 5 with nothing below it ends at 6, and one with
    // two descendants ends at 8.
    objects_[index].end = NextIndex(objects_);
}

// Walks a value to any depth and throws on the first bad reference. A reference is not searched
// further inside.
bool ContentFile::CheckReferences(const Json& value, const Field& field) const {
    if (IsReference(value)) {
        const Json& id = value["ref"];
        if (!id.is_string()) FailAt(field, value, "/ref", "expected an id text");
        if (FindId(id.get_ref<const std::string&>()) == none)
            FailAt(field, value, "", "reference to a missing id '" + id.get<std::string>() + "'");
        if (value.contains("path") &&
            (!value["path"].is_string() || value["path"].get<std::string>().empty()))
            FailAt(field, value, "/path", "expected a path of names below the object (\"car15/Body\")");
        return true;
    }
    bool holds = false;
    if (value.is_array())
        for (const Json& item : value) holds = CheckReferences(item, field) || holds;
    else if (value.is_object())
        for (const auto& [key, item] : value.items()) holds = CheckReferences(item, field) || holds;
    return holds;
}

namespace {

// Builds one file's objects; references are answered once every object of the file exists.
class FileBuilder final : public ReferenceResolver {
public:
    FileBuilder(Engine& engine, const ContentFile& file, Resources& templates)
        : engine_(engine), file_(file), templates_(templates) {
        // Objects are recorded by index only for files with references; otherwise the list stays
        // empty and BuildObject skips it.
        if (file.holdsReferences()) built_.resize(file.objects().size());
    }

    GameObject& BuildObject(ContentFile::Index index, Transform* parent) {
        const ContentFile::Object& description = file_.objects()[index];
        const ContentFile::Extra* extra =
            description.extra != ContentFile::none ? &file_.extras()[description.extra] : nullptr;
        const bool named = description.has & ContentFile::Object::Name;
        GameObject* object = nullptr;
        if (extra && !extra->templateName.empty()) {
            const auto roots =
                ObjectBuilder::Build(engine_, *templates_.Template(extra->templateName), parent, templates_);
            object = roots.front();
            if (named) object->name = description.name;
        } else {
            object = &engine_.CreateObject(named ? description.name : std::string("GameObject"), parent);
        }
        if (!built_.empty()) built_[index] = object;
        if (description.has & ContentFile::Object::Tag) object->tag = extra->tag;
        if (description.has & ContentFile::Object::Layer) object->layer = description.layer;
        Transform& t = object->transform();
        if (description.has & ContentFile::Object::Position) t.SetLocalPosition(description.position);
        if (description.has & ContentFile::Object::Rotation) t.SetLocalRotation(description.rotation);
        if (description.has & ContentFile::Object::Scale) t.SetLocalScale(description.scale);
        if (description.has & ContentFile::Object::Active) object->SetActive(description.active);

        const ContentFile::Index components = description.firstComponent + description.componentCount;
        for (ContentFile::Index c = description.firstComponent; c < components; ++c)
            BuildComponent(*object, c);
        if (extra && !extra->model.empty()) BuildModel(*object, extra->model);
        for (ContentFile::Index child = index + 1; child < description.end;
             child = file_.objects()[child].end)
            BuildObject(child, &object->transform());
        return *object;
    }

    // Runs after the last root is built, when every index in built_ has its object and the names
    // from models and templates can be found by path.
    void ResolveAll() {
        if (pending_.empty()) return;
        for (auto& [target, path, assign, field] : pending_) {
            GameObject* object = built_[target];
            if (!path.empty()) {
                Transform* below = object->transform().Find(path);
                if (!below)
                    Fail(file_.file(), file_.PointerOf(*field),
                         "no object '" + path + "' below the object '" + file_.objects()[target].id + "'");
                object = &below->gameObject();
            }
            try {
                assign(object);
            } catch (const ContentError& e) {
                Fail(file_.file(), file_.PointerOf(*field), e.what());
            }
        }
        pending_.clear();
    }

    void Resolve(const Json& reference, std::function<void(GameObject*)> assign) override {
        if (!IsReference(reference)) throw ContentError("expected a reference {\"ref\": \"<id>\"} or null");
        // The id is known to exist, because CheckReferences passed it when the file was read, so
        // the target is a valid index. Only the note is made here, as the object may not be built
        // yet.
        pending_.push_back({file_.FindId(reference["ref"].get_ref<const std::string&>()),
                            reference.value("path", std::string()), std::move(assign), currentField_});
    }

private:
    // The model's node tree as children of `object`: one object per node, named and placed as the
    // node, with a MeshFilter and a MeshRenderer on each node that has a mesh.
    void BuildModel(GameObject& object, const std::string& name) {
        const auto asset = templates_.models().Find(name, [&](const std::string& error) {
            Debug::LogError("Model '" + name + "' cannot be used (objects drawing it stay empty): " + error);
        });
        if (!asset) return;
        // The nodes start at depth 0 and all get the layer of the object that holds the model.
        for (int root : asset->model->roots) BuildNode(*asset, root, object.transform(), object.layer, 0);
    }

    void BuildNode(const ModelAsset& asset, int index, Transform& parent, int layer, std::size_t depth) {
        const Model& model = *asset.model;
        const ModelNode& node = model.nodes[static_cast<std::size_t>(index)];
        GameObject& object = engine_.CreateObject(node.name, &parent);
        object.layer = layer;
        Transform& t = object.transform();
        t.SetLocalPosition(node.translation);
        t.SetLocalRotation(node.rotation);
        t.SetLocalScale(node.scale);
        if (node.mesh >= 0) {
            const ModelMesh& mesh = model.meshes[static_cast<std::size_t>(node.mesh)];
            auto& filter = object.AddComponent<MeshFilter>();
            filter.model = asset.name;
            filter.mesh =
                model.FindMesh(mesh.name) == node.mesh ? mesh.name : "#" + std::to_string(node.mesh);
            auto& renderer = object.AddComponent<MeshRenderer>();
            MaterialLibrary& library = MaterialLibrary::Current();
            for (const ModelPrimitive& primitive : mesh.primitives) {
                const std::shared_ptr<Material>& own = asset.MaterialOf(primitive.material);
                std::shared_ptr<Material> shared = library.Find(own->name);
                renderer.sharedMaterials.push_back(shared ? shared : own);
            }
        }
        if (depth >= Model::MaxNodeDepth) return;
        for (int child : node.children) BuildNode(asset, child, t, layer, depth + 1);
    }

    void BuildComponent(GameObject& object, ContentFile::Index index) {
        const ContentFile::Component& description = file_.components()[index];
        Component& component = object.AddComponent(*description.type);
        const ContentFile::Index fields = description.firstField + description.fieldCount;
        for (ContentFile::Index f = description.firstField; f < fields; ++f) {
            const ContentFile::Field& field = file_.fields()[f];
            if (!field.field) {
                // While the engine is building, this only stores the flag; no lifecycle step runs
                // yet.
                component.SetEnabled(field.value.get<bool>());
                continue;
            }
            // Set before the read because the read may call Resolve, which is not told the field
            // and takes it from here for later messages.
            currentField_ = &field;
            try {
                field.field->read(component, field.value, *this);
            } catch (const ContentError& e) {
                Fail(file_.file(), file_.PointerOf(field), e.what());
            }
        }
    }

    struct Pending {
        ContentFile::Index target;
        std::string path;
        std::function<void(GameObject*)> assign;
        // The field holding the reference.
        const ContentFile::Field* field;
    };
    Engine& engine_;
    const ContentFile& file_;
    Resources& templates_;
    // What each object of the file became, when the file holds references.
    std::vector<GameObject*> built_;
    std::vector<Pending> pending_;
    const ContentFile::Field* currentField_ = nullptr;
};

} // namespace

std::vector<GameObject*> ObjectBuilder::Build(Engine& engine, const ContentFile& file, Transform* parent,
                                              Resources& templates) {
    std::vector<GameObject*> roots;
    {
        // The scope covers references too, so that no component is woken while a reference it
        // relies on is still unanswered.
        Engine::BuildScope scope(engine);
        FileBuilder builder(engine, file, templates);
        // Moves from root to root by the end of each subtree; BuildObject has already dealt with
        // what lies between.
        for (ContentFile::Index root = 0; root < file.objects().size(); root = file.objects()[root].end)
            roots.push_back(&builder.BuildObject(root, parent));
        builder.ResolveAll();
    }
    // Tested after the scope has closed. If a build is still going on around this one, as for a
    // template inside a scene, the waking is left to it.
    if (!engine.building())
        for (GameObject* root : roots) engine.WakeUp(*root);
    return roots;
}

} // namespace rw
