#include "Platform/ScriptPlayer.h"

#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UiLayoutReport.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace rw {
namespace {

const char* const knownVerbs[] = {"call", "set", "activate", "print", "layout"};

// References in a script's "set" name objects by path or name, and are answered at once.
class PathReferences final : public ReferenceResolver {
public:
    explicit PathReferences(std::function<GameObject*(const std::string&)> find) : find_(std::move(find)) {}
    void Resolve(const Json& reference, std::function<void(GameObject*)> assign) override {
        if (!reference.is_object() || !reference.contains("ref") || !reference["ref"].is_string())
            throw ContentError("expected a reference {\"ref\": \"<object path>\"} or null");
        // Looked up among the objects that exist now. A miss throws, which Perform reports as a
        // failed set.
        GameObject* object = find_(reference["ref"].get<std::string>());
        if (!object) throw ContentError("no object '" + reference["ref"].get<std::string>() + "'");
        assign(object);
    }

private:
    std::function<GameObject*(const std::string&)> find_;
};

// What "print" shows of a field: the text of the label it holds (a Text, or an object with one), else
// the field's value (an object's path for a reference).
Json PrintedValue(const FieldInfo& field, const Component& component) {
    // A held component counts only if it is itself a Text; its object is not searched for one.
    // Fields without a label fall through to their plain value.
    if (field.target) {
        const FieldTarget target = field.target(component);
        const Text* label = target.component ? dynamic_cast<const Text*>(target.component)
                            : target.object  ? target.object->GetComponent<Text>()
                                             : nullptr;
        if (label) return label->text;
    }
    return field.write(component);
}

} // namespace

ScriptPlayer::ScriptPlayer(const std::filesystem::path& file, Emit emit, Vector2 screen)
    : file_(file), emit_(std::move(emit)), screen_(screen) {
    std::istringstream lines(ReadTextFile(file));
    std::string text;
    for (int line = 1; std::getline(lines, text); ++line) {
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        Action action{line, {}};
        try {
            action.fields = ParseJson(text, file.string(), line);
        } catch (const ContentError& e) {
            Skip(line, e.what());
            continue;
        }
        if (const std::string problem = Problem(action.fields); !problem.empty()) {
            Skip(line, LineMessage(line, problem));
            continue;
        }
        actions_.push_back(std::move(action));
    }
}

std::string ScriptPlayer::Problem(const Json& s) {
    if (!s.is_object()) return "not a JSON object";
    if (!s.contains("at") || !s["at"].is_number()) return "\"at\" must be a number of seconds";
    if (s.contains("scene") && !s["scene"].is_string()) return "\"scene\" must be a scene name";
    if (!s.contains("do") || !s["do"].is_string() ||
        std::find(std::begin(knownVerbs), std::end(knownVerbs), s["do"].get<std::string>()) ==
            std::end(knownVerbs))
        return "\"do\" must be one of call, set, activate, print, layout";
    return {};
}

void ScriptPlayer::Run(double now, const std::string& activeScene) {
    while (next_ < actions_.size()) {
        const Action& action = actions_[next_];
        // The small tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to
        // 0.9999999999999999, and an action at 1.0 is still due then.
        if (now + 1e-9 < action.fields["at"].get<double>()) return;
        // Returning, not skipping ahead, keeps file order: a waiting action holds back all later
        // ones. With "at" 5 followed by "at" 2, the second runs right after the first, at 5.
        if (action.fields.contains("scene") && action.fields["scene"] != activeScene) return;
        // Advanced first, so an action that throws something other than a ContentError is not
        // repeated by the next Run.
        ++next_;
        Perform(action);
    }
}

std::string ScriptPlayer::LineMessage(int line, const std::string& what) const {
    return file_.string() + ": line " + std::to_string(line) + ": " + what;
}

// Takes a complete message, while Fail adds file and line itself. Only lines skipped here count in
// badLines(); actions that fail while playing do not.
void ScriptPlayer::Skip(int line, const std::string& message) {
    ++badLines_;
    emit_({{"event", "error"}, {"line", line}, {"message", message}});
}

void ScriptPlayer::Fail(const Action& action, const std::string& what) {
    emit_({{"event", "error"}, {"line", action.line}, {"message", LineMessage(action.line, what)}});
}

GameObject* ScriptPlayer::FindObject(const std::string& path) const {
    // Active objects first, then inactive ones, so that "activate" reaches hidden objects.
    const auto& objects = Engine::Current().objects();
    // A plain name matches an object at any depth, while a path must start at a root:
    // "Canvas/Garage" needs a root named Canvas, then asks its transform for "Garage". For a path
    // the active test applies to the root alone, so a hidden Garage under an active Canvas is
    // found in the first pass. If one root of that name lacks the rest, the search goes on to the
    // next.
    const std::size_t slash = path.find('/');
    for (const bool wantActive : {true, false}) {
        for (const auto& o : objects) {
            if (o->isDestroyed() || o->activeInHierarchy() != wantActive) continue;
            if (slash == std::string::npos) {
                if (o->name == path) return o.get();
            } else if (!o->transform().parent() && o->name == path.substr(0, slash)) {
                if (Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
            }
        }
    }
    return nullptr;
}

// Expects "component" to be a string, which Perform checks first. Each null result has already
// been reported through Fail, so the caller just returns.
Component* ScriptPlayer::FindComponent(const Action& action, GameObject* object) {
    const std::string typeName = action.fields["component"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    // Tested apart from the search, so that a misspelled type is reported differently from a type
    // with no instance.
    if (!type) {
        Fail(action, "unknown component '" + typeName + "'");
        return nullptr;
    }
    if (object) {
        Component* c = object->GetComponent(typeName);
        if (!c) Fail(action, "object '" + object->path() + "' has no " + typeName);
        return c;
    }
    for (const bool wantActive : {true, false})
        for (const auto& o : Engine::Current().objects())
            if (!o->isDestroyed() && o->activeInHierarchy() == wantActive)
                if (Component* c = o->GetComponent(typeName)) return c;
    Fail(action, "no " + typeName + " in the loaded scenes");
    return nullptr;
}

void ScriptPlayer::Perform(const Action& action) {
    const Json& s = action.fields;
    const std::string verb = s["do"];
    if (verb == "layout") {
        Json event = LaidOutScreen(screen_);
        event["event"] = "layout";
        event["line"] = action.line;
        return emit_(std::move(event));
    }
    GameObject* object = nullptr;
    if (s.contains("object")) {
        if (!s["object"].is_string()) return Fail(action, "\"object\" must be a path or a name");
        object = FindObject(s["object"]);
        if (!object) return Fail(action, "no object '" + s["object"].get<std::string>() + "'");
    }
    Component* component = nullptr;
    if (s.contains("component")) {
        if (!s["component"].is_string()) return Fail(action, "\"component\" must be a type name");
        component = FindComponent(action, object);
        if (!component) return;
    }

    try {
        if (verb == "activate") {
            if (!s.contains("value") || !s["value"].is_boolean())
                return Fail(action, "\"value\" must be true or false");
            GameObject* target = object ? object : component ? &component->gameObject() : nullptr;
            if (!target) return Fail(action, "activate needs an \"object\" or a \"component\"");
            target->SetActive(s["value"].get<bool>());
            return;
        }
        if (verb == "print" && !s.contains("field")) {
            const Text* label = object ? object->GetComponent<Text>() : dynamic_cast<const Text*>(component);
            if (!label) return Fail(action, "print needs a \"field\" unless the target is a text label");
            emit_({{"event", "print"}, {"line", action.line}, {"value", label->text}});
            return;
        }
        if (!component) return Fail(action, verb + " needs a \"component\"");
        const TypeInfo& type = *component->typeInfo();
        if (verb == "call") {
            if (!s.contains("op") || !s["op"].is_string()) return Fail(action, "call needs an \"op\"");
            const OperationInfo* op = type.FindOperation(s["op"].get<std::string>());
            if (!op)
                return Fail(action, type.name + " has no operation '" + s["op"].get<std::string>() + "'");
            const Json args = s.value("args", Json::array());
            if (!args.is_array()) return Fail(action, "\"args\" must be an array");
            for (const auto& a : args)
                if (!a.is_number() && !a.is_boolean() && !a.is_string())
                    return Fail(action, "arguments must be numbers, booleans or texts");
            const std::vector<Json> list(args.begin(), args.end());
            op->call(*component, list);
            return;
        }
        if (!s.contains("field") || !s["field"].is_string()) return Fail(action, verb + " needs a \"field\"");
        const FieldInfo* field = type.FindField(s["field"].get<std::string>());
        if (!field) return Fail(action, type.name + " has no field '" + s["field"].get<std::string>() + "'");
        if (verb == "print") {
            emit_({{"event", "print"}, {"line", action.line}, {"value", PrintedValue(*field, *component)}});
        } else {
            if (!s.contains("value")) return Fail(action, "set needs a \"value\"");
            PathReferences references([this](const std::string& path) { return FindObject(path); });
            try {
                field->read(*component, s["value"], references);
            } catch (const ContentError& e) {
                return Fail(action, type.name + "." + field->name + ": " + e.what());
            }
        }
    } catch (const ContentError& e) {
        Fail(action, e.what());
    }
}

} // namespace rw
