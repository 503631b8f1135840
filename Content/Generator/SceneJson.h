// The small vocabulary the scene generator writes scene files in.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace scenegen {

using J = nlohmann::ordered_json;

// The layer of every user-interface object.
constexpr int UiLayer = 5;

inline J Ref(const std::string& id) {
    return {{"ref", id}};
}
// A call of an operation of a component on the object `target`, as an event runs it.
inline J Call(const std::string& target, const std::string& component, const std::string& op,
              J args = J::array()) {
    return {{"target", Ref(target)}, {"component", component}, {"op", op}, {"args", std::move(args)}};
}
// An event's calls when it makes just one.
inline J Calls(const std::string& target, const std::string& component, const std::string& op,
               J args = J::array()) {
    return J::array({Call(target, component, op, std::move(args))});
}
inline J Vec(double x, double y, double z) {
    return J::array({x, y, z});
}
inline const J White = Vec(1, 1, 1);
inline J Color(double r, double g, double b, double a) {
    return J::array({r, g, b, a});
}
inline J Pair(double x, double y) {
    return J::array({x, y});
}

} // namespace scenegen
