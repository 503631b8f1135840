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

#include <functional>
#include <unordered_map>

namespace rw {
namespace {

const std::unordered_set<std::string> objectKeys{"id",         "name",     "tag",      "layer",
                                                 "active",     "position", "rotation", "scale",
                                                 "components", "children", "template", "model"};

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& where, const std::string& what) {
    throw ContentError(file.string() + ": " + (where.empty() ? "/" : where) + ": " + what);
}

bool IsReference(const Json& value) {
    return value.is_object() && value.contains("ref");
}

} // namespace

std::shared_ptr<const ContentFile> ContentFile::Read(const std::filesystem::path& file, Kind kind,
                                                     Resources* templates) {
    return Parse(ReadTextFile(file), file, kind, templates);
}

std::shared_ptr<const ContentFile> ContentFile::Parse(const std::string& text,
                                                      const std::filesystem::path& file, Kind kind,
                                                      Resources* templates) {
    std::shared_ptr<ContentFile> content(new ContentFile());
    content->file_ = file;
    content->document_ = ParseJson(text, file.string());
    const Json& doc = content->document_;
    if (!doc.is_object()) Fail(file, "", "expected a JSON object");
    if (kind == Kind::Scene) {
        if (!doc.contains("objects") || !doc["objects"].is_array())
            Fail(file, "", "a scene needs an \"objects\" array");
        for (const Json& object : doc["objects"]) content->roots_.push_back(&object);
    } else {
        if (!doc.contains("object") || !doc["object"].is_object())
            Fail(file, "", "a template needs an \"object\"");
        content->roots_.push_back(&doc["object"]);
    }
    for (const Json* object : content->roots_) content->Check(*object, templates);
    for (const Json* value : content->references_) content->CheckReferences(*value);
    return content;
}

std::string ContentFile::PointerOf(const Json& value) const {
    std::string pointer;
    const auto find = [&](const auto& self, const Json& at) -> bool {
        if (&at == &value) return true;
        const std::size_t length = pointer.size();
        if (at.is_array()) {
            for (std::size_t i = 0; i < at.size(); ++i) {
                pointer += "/" + std::to_string(i);
                if (self(self, at[i])) return true;
                pointer.resize(length);
            }
        } else if (at.is_object()) {
            for (const auto& [key, item] : at.items()) {
                pointer += "/" + key;
                if (self(self, item)) return true;
                pointer.resize(length);
            }
        }
        return false;
    };
    find(find, document_);
    return pointer;
}

void ContentFile::FailAt(const Json& where, const std::string& below, const std::string& what) const {
    Fail(file_, PointerOf(where) + below, what);
}

void ContentFile::Check(const Json& object, Resources* templates) {
    if (!object.is_object()) FailAt(object, "", "expected an object description");
    ++objectCount_;
    for (const auto& [key, value] : object.items())
        if (!objectKeys.contains(key)) FailAt(object, "/" + key, "unknown object property '" + key + "'");
    auto expect = [&](const char* key, auto&& test, const char* what) {
        if (object.contains(key) && !test(object[key])) FailAt(object, std::string("/") + key, what);
    };
    expect(
        "id", [](const Json& v) { return v.is_string() && !v.get<std::string>().empty(); },
        "expected an id text");
    expect(
        "name", [](const Json& v) { return v.is_string(); }, "expected a name text");
    expect(
        "tag", [](const Json& v) { return v.is_string(); }, "expected a tag text");
    expect(
        "layer", [](const Json& v) { return v.is_number_integer() && v >= 0 && v < 32; },
        "expected a layer 0 to 31");
    expect(
        "active", [](const Json& v) { return v.is_boolean(); }, "expected true or false");
    for (const char* key : {"position", "rotation", "scale"}) {
        if (!object.contains(key)) continue;
        try {
            Vector3 v;
            NoReferences none;
            FieldCodec<Vector3>::Read(object[key], v, none);
        } catch (const ContentError& e) {
            FailAt(object, std::string("/") + key, e.what());
        }
    }
    if (object.contains("id")) {
        const std::string& id = object["id"].get_ref<const std::string&>();
        if (!ids_.insert(id).second) FailAt(object, "/id", "the id '" + id + "' is used twice");
    }
    if (object.contains("template")) {
        if (!object["template"].is_string()) FailAt(object, "/template", "expected a template name");
        const std::string name = object["template"];
        if (!templates || !templates->Exists(name))
            FailAt(object, "/template", "no template named '" + name + "'");
        std::size_t nesting = 0;
        try {
            nesting = templates->Template(name)->templateNesting() + 1;
        } catch (const ContentError& e) {
            FailAt(object, "/template", std::string("template '") + name + "' cannot be used: " + e.what());
        }
        if (nesting > MaxTemplateNesting)
            FailAt(object, "/template", "templates nest deeper than " + std::to_string(MaxTemplateNesting));
        templateNesting_ = std::max(templateNesting_, nesting);
    }
    if (object.contains("model")) {
        if (!object["model"].is_string() || !ModelStore::ValidName(object["model"].get<std::string>()))
            FailAt(object, "/model",
                   "expected a model name, a path under Models/ without .glb (\"cars/car15\")");
        // Read now, off the frame loop; a model that cannot be read leaves the object empty when it is
        // built, with one error line then, and does not stop the file from loading.
        if (templates) {
            try {
                templates->models().Get(object["model"].get<std::string>());
            } catch (const ContentError&) {
            }
        }
    }
    if (object.contains("components")) {
        const Json& components = object["components"];
        if (!components.is_array()) FailAt(object, "/components", "expected an array of components");
        for (const Json& component : components) {
            if (!component.is_object() || !component.contains("type") || !component["type"].is_string())
                FailAt(component, "", "a component needs a \"type\"");
            const std::string& typeName = component["type"].get_ref<const std::string&>();
            const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
            if (!type) FailAt(component, "/type", "unknown component '" + typeName + "'");
            if (!type->create)
                FailAt(component, "/type", "component '" + typeName + "' cannot be created on its own");
            for (const auto& [key, value] : component.items()) {
                if (key == "type") continue;
                if (key == "enabled") {
                    if (!value.is_boolean()) FailAt(component, "/enabled", "expected true or false");
                    continue;
                }
                if (!type->FindField(key))
                    FailAt(component, "/" + key, typeName + " has no field '" + key + "'");
                references_.push_back(&value);
            }
        }
    }
    if (object.contains("children")) {
        const Json& children = object["children"];
        if (!children.is_array()) FailAt(object, "/children", "expected an array of objects");
        for (const Json& child : children) Check(child, templates);
    }
}

void ContentFile::CheckReferences(const Json& value) const {
    if (IsReference(value)) {
        const Json& id = value["ref"];
        if (!id.is_string()) FailAt(value, "/ref", "expected an id text");
        if (!ids_.contains(id.get_ref<const std::string&>()))
            FailAt(value, "", "reference to a missing id '" + id.get<std::string>() + "'");
        if (value.contains("path") &&
            (!value["path"].is_string() || value["path"].get<std::string>().empty()))
            FailAt(value, "/path", "expected a path of names below the object (\"car15/Body\")");
        return;
    }
    if (value.is_array())
        for (const Json& item : value) CheckReferences(item);
    else if (value.is_object())
        for (const auto& [key, item] : value.items()) CheckReferences(item);
}

namespace {

// Builds one file's objects; references are answered once every object of the file exists.
class FileBuilder final : public ReferenceResolver {
public:
    FileBuilder(Engine& engine, const ContentFile& file, Resources& templates)
        : engine_(engine), file_(file), templates_(templates) {
        named_.reserve(file.objectCount());
    }

    GameObject& BuildObject(const Json& description, Transform* parent) {
        // Each key looked up once: a large scene's descriptions lie far apart in memory.
        auto field = [&description](const char* key) -> const Json* {
            const auto it = description.find(key);
            return it != description.end() ? &*it : nullptr;
        };
        const Json* name = field("name");
        GameObject* object = nullptr;
        if (const Json* templateName = field("template")) {
            const auto roots = ObjectBuilder::Build(
                engine_, *templates_.Template(templateName->get<std::string>()), parent, templates_);
            object = roots.front();
        } else {
            object =
                &engine_.CreateObject(name ? name->get<std::string>() : std::string("GameObject"), parent);
        }
        if (name) object->name = name->get_ref<const std::string&>();
        if (const Json* id = field("id")) named_.emplace_back(id->get_ref<const std::string&>(), object);
        if (const Json* tag = field("tag")) object->tag = tag->get<std::string>();
        if (const Json* layer = field("layer")) object->layer = layer->get<int>();
        Transform& t = object->transform();
        NoReferences none;
        if (const Json* position = field("position"))
            FieldCodec<Vector3>::Read(*position, t.localPosition, none);
        if (const Json* rotation = field("rotation"))
            FieldCodec<Quaternion>::Read(*rotation, t.localRotation, none);
        if (const Json* scale = field("scale")) FieldCodec<Vector3>::Read(*scale, t.localScale, none);
        if (const Json* active = field("active")) object->SetActive(active->get<bool>());

        if (const Json* components = field("components"))
            for (const Json& component : *components) BuildComponent(*object, component);
        if (const Json* model = field("model")) BuildModel(*object, model->get<std::string>());
        if (const Json* children = field("children"))
            for (const Json& child : *children) BuildObject(child, &object->transform());
        return *object;
    }

    void ResolveAll() {
        if (pending_.empty()) return;
        const std::unordered_map<std::string_view, GameObject*> ids(named_.begin(), named_.end());
        for (auto& [id, path, assign, field] : pending_) {
            GameObject* object = ids.at(id);
            if (!path.empty()) {
                Transform* below = object->transform().Find(path);
                if (!below)
                    Fail(file_.file(), file_.PointerOf(*field),
                         "no object '" + path + "' below the object '" + id + "'");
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
        pending_.push_back({reference["ref"].get<std::string>(), reference.value("path", std::string()),
                            std::move(assign), currentField_});
    }

private:
    // The model's node tree as children of `object`: one object per node, named and placed as the
    // node, with a MeshFilter and a MeshRenderer on each node that has a mesh.
    void BuildModel(GameObject& object, const std::string& name) {
        const auto asset = templates_.models().Find(name, [&](const std::string& error) {
            Debug::LogError("Model '" + name + "' cannot be used (objects drawing it stay empty): " + error);
        });
        if (!asset) return;
        for (int root : asset->model->roots) BuildNode(*asset, root, object.transform(), object.layer, 0);
    }

    void BuildNode(const ModelAsset& asset, int index, Transform& parent, int layer, std::size_t depth) {
        const Model& model = *asset.model;
        const ModelNode& node = model.nodes[static_cast<std::size_t>(index)];
        GameObject& object = engine_.CreateObject(node.name, &parent);
        object.layer = layer;
        Transform& t = object.transform();
        t.localPosition = node.translation;
        t.localRotation = node.rotation;
        t.localScale = node.scale;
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

    void BuildComponent(GameObject& object, const Json& description) {
        const TypeInfo& type =
            *TypeRegistry::Instance().Find(description["type"].get_ref<const std::string&>());
        Component& component = object.AddComponent(type);
        for (const auto& [key, value] : description.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                component.SetEnabled(value.get<bool>());
                continue;
            }
            currentField_ = &value;
            try {
                type.FindField(key)->read(component, value, *this);
            } catch (const ContentError& e) {
                Fail(file_.file(), file_.PointerOf(value), e.what());
            }
        }
    }

    struct Pending {
        std::string id;
        std::string path;
        std::function<void(GameObject*)> assign;
        // The field holding the reference.
        const Json* field;
    };
    Engine& engine_;
    const ContentFile& file_;
    Resources& templates_;
    // The objects with an id, by their ids viewing the file's texts.
    std::vector<std::pair<std::string_view, GameObject*>> named_;
    std::vector<Pending> pending_;
    const Json* currentField_ = nullptr;
};

} // namespace

std::vector<GameObject*> ObjectBuilder::Build(Engine& engine, const ContentFile& file, Transform* parent,
                                              Resources& templates) {
    std::vector<GameObject*> roots;
    {
        Engine::BuildScope scope(engine);
        FileBuilder builder(engine, file, templates);
        for (const Json* description : file.roots())
            roots.push_back(&builder.BuildObject(*description, parent));
        builder.ResolveAll();
    }
    if (!engine.building())
        for (GameObject* root : roots) engine.WakeUp(*root);
    return roots;
}

} // namespace rw
