#pragma once

#include <cstdint>
#include <utility>

namespace rw {

// The running engine's Engine::hierarchyVersion.
std::uint64_t CurrentHierarchyVersion();

// What a component found in the object hierarchy (its body, its lights), kept until the hierarchy
// changes: an object or a component made or destroyed, or an object moved to another parent. A steady
// frame finds it without searching.
template <class T> class HierarchyCache {
public:
    template <class Find> const T& Get(Find&& find) {
        const std::uint64_t now = CurrentHierarchyVersion();
        if (version_ != now) {
            value_ = std::forward<Find>(find)();
            version_ = now;
        }
        return value_;
    }

private:
    T value_{};
    std::uint64_t version_ = 0; // the engine's versions start at 1
};

} // namespace rw
