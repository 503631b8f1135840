/*
 * Finds templates by name, reads each through ContentFile and caches the result, then builds
 * objects from it on request. Reading receives this store so that a template can include others,
 * which makes Template re-entrant; a per-thread set of names in progress stops cycles and
 * excessive depth.
 */
#include "Platform/Resources.h"

#include "Platform/ContentError.h"
#include "Platform/ContentFile.h"
#include "Platform/Debug.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"

#include <set>

namespace rw {
namespace {
// Templates being read on this thread, to catch a template that includes itself.
thread_local std::set<std::string, std::less<>> reading;
} // namespace

GameObject* Resources::Instantiate(std::string_view name, Transform* parent) {
    Engine& engine = Engine::Current();
    Resources& store = engine.resources();
    if (!store.Exists(name)) {
        Debug::LogError("No template named '" + std::string(name) + "' in the resources");
        return nullptr;
    }
    const auto roots = ObjectBuilder::Build(engine, *store.Template(name), parent, store);
    // When a template builds several roots, the caller gets just the first.
    return roots.empty() ? nullptr : roots.front();
}

bool Resources::Exists(std::string_view name) const {
    // A name the system cannot look up (one too long for a file name) names no template either.
    std::error_code unusable;
    // Separators and dot names are refused, so a name stands for a file directly in the folder.
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name != "." && name != ".." &&
           std::filesystem::is_regular_file(PathOf(name), unusable);
}

std::shared_ptr<const ContentFile> Resources::Template(std::string_view name) {
    {
        // The lock ends before the file is read, because an included template comes back into this
        // method and the mutex is not recursive.
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    }
    if (!Exists(name))
        throw ContentError("no template named '" + std::string(name) + "' in " + folder_.string());
    if (reading.contains(name)) throw ContentError("template '" + std::string(name) + "' includes itself");
    if (reading.size() > ContentFile::MaxTemplateNesting)
        throw ContentError("templates nest deeper than " + std::to_string(ContentFile::MaxTemplateNesting));
    reading.emplace(name);
    std::shared_ptr<const ContentFile> file;
    try {
        file = ContentFile::Read(PathOf(name), ContentFile::Kind::Template, this);
    } catch (...) {
        // The name must go on failure too, or the next attempt on this thread would report the
        // template as including itself.
        reading.erase(reading.find(name));
        throw;
    }
    reading.erase(reading.find(name));
    std::lock_guard lock(mutex_);
    // Two threads may read the same template at once; the first stored wins and both return that
    // one.
    return cache_.try_emplace(std::string(name), std::move(file)).first->second;
}

} // namespace rw
