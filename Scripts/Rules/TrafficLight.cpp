#include "Scripts/Rules/TrafficLight.h"

#include <array>
#include <string>

namespace rw {

namespace {

struct Member {
    const char* name;
    Ref<GameObject> TrafficLight::*field;
};

constexpr std::array<Member, 4> Members{{{"AiCarBlocker", &TrafficLight::AiCarBlocker},
                                         {"RedLight", &TrafficLight::RedLight},
                                         {"GreenLight", &TrafficLight::GreenLight},
                                         {"FailedTraffic", &TrafficLight::FailedTraffic}}};

} // namespace

void FieldCodec<TrafficLight>::Read(const Json& j, TrafficLight& out, ReferenceResolver& r) {
    if (!j.is_object())
        throw ContentError(
            "expected a light {\"AiCarBlocker\", \"RedLight\", \"GreenLight\", \"FailedTraffic\"}");
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const Member& m : Members) known = known || key == m.name;
        if (!known) throw ContentError("a light has no field '" + key + "'");
    }
    out = TrafficLight{};
    for (const Member& m : Members) {
        if (!j.contains(m.name)) continue;
        try {
            FieldCodec<Ref<GameObject>>::Read(j[m.name], out.*m.field, r);
        } catch (const ContentError& e) {
            throw ContentError(std::string(m.name) + ": " + e.what());
        }
    }
}

Json FieldCodec<TrafficLight>::Write(const TrafficLight& light) {
    Json out = Json::object();
    for (const Member& m : Members) out[m.name] = FieldCodec<GameObject*>::Write(light.*m.field);
    return out;
}

} // namespace rw
