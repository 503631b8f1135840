#include "Platform/Audio/SoundCatalog.h"

#include "Platform/ContentError.h"
#include "Platform/Debug.h"
#include "Platform/Json.h"

#include <cmath>
#include <system_error>

namespace rw {
namespace {

// The entry, or an error naming what is wrong with it.
bool ReadEntry(const Json& json, SoundEntry& entry, std::string& error) {
    if (!json.is_object()) {
        error = "is not an object";
        return false;
    }
    if (const auto group = json.find("group"); group != json.end()) {
        const std::string name = group->is_string() ? group->get<std::string>() : "";
        if (name == "music")
            entry.group = SoundGroup::Music;
        else if (name == "voice")
            entry.group = SoundGroup::Voice;
        else if (name == "effects")
            entry.group = SoundGroup::Effects;
        else {
            error = "has the group " + group->dump() + " (music, effects or voice)";
            return false;
        }
    }
    if (const auto loop = json.find("loop"); loop != json.end()) {
        if (!loop->is_boolean()) {
            error = "has a \"loop\" that is not true or false";
            return false;
        }
        entry.loop = loop->get<bool>();
    }
    if (const auto rpm = json.find("rpm"); rpm != json.end()) {
        const double value = rpm->is_number() ? rpm->get<double>() : -1;
        if (!std::isfinite(value) || value <= 0 || value > 20000) {
            error = "has an \"rpm\" that is not a number from 1 to 20000";
            return false;
        }
        entry.rpm = static_cast<float>(value);
    }
    return true;
}

} // namespace

SoundCatalog SoundCatalog::Read(const std::filesystem::path& soundsDir) {
    SoundCatalog catalog;
    const std::filesystem::path file = soundsDir / "Sounds.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return catalog;
    const std::string source = file.string();
    try {
        const Json index = ParseJson(ReadTextFile(file), source);
        const auto clips = index.is_object() ? index.find("clips") : index.end();
        if (clips == index.end() || !(clips->is_array() || clips->is_object()))
            throw ContentError(source +
                               ": \"clips\" is missing (an array of clips, or an object of them by name)");
        auto add = [&](const std::string& name, const Json& json) {
            SoundEntry entry;
            std::string error;
            if (name.empty())
                Debug::LogError(source + ": a clip without a \"name\" is left out");
            else if (!ReadEntry(json, entry, error))
                Debug::LogError(source + ": the clip \"" + name + "\" " + error + "; it is left out");
            else
                catalog.entries_[name] = entry;
        };
        if (clips->is_array()) {
            for (const Json& clip : *clips) {
                const auto name = clip.is_object() ? clip.find("name") : clip.end();
                add(name != clip.end() && name->is_string() ? name->get<std::string>() : "", clip);
            }
        } else {
            for (const auto& [name, clip] : clips->items()) add(name, clip);
        }
    } catch (const ContentError& e) {
        Debug::LogError(std::string(e.what()) + "; the sounds play as effects that do not loop");
        catalog.entries_.clear();
    }
    return catalog;
}

const SoundEntry* SoundCatalog::Find(std::string_view clip) const {
    const auto it = entries_.find(clip);
    return it == entries_.end() ? nullptr : &it->second;
}

} // namespace rw
