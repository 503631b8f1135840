#include "Apps/Game/PrefsCommand.h"

#include "Apps/Game/Options.h"
#include "Platform/Json.h"
#include "Platform/PrefsDatabase.h"
#include "Platform/PrefsLock.h"
#include "Scripts/Flow/SavedState.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace rw {
namespace {

constexpr const char* usage =
    "usage: roadwise prefs dump [--prefs FILE | --data-dir DIR]\n"
    "       roadwise prefs set KEY VALUE --type int|float|string [--prefs FILE | --data-dir DIR]\n";

int Usage(const std::string& problem) {
    std::fprintf(stderr, "roadwise prefs: %s\n%s", problem.c_str(), usage);
    return 2;
}

// The store could not be read or written (the store has logged why), or a game holds it.
int Failure(const std::string& problem) {
    std::fprintf(stderr, "roadwise prefs: %s\n", problem.c_str());
    return 1;
}

Json Dump(const PrefsDatabase& prefs) {
    Json all = Json::object();
    for (const PrefEntry& entry : prefs.Entries()) {
        Json value;
        // The alternative the variant holds decides the JSON type of `value`.
        std::visit([&](const auto& v) { value = v; }, entry.value);
        all[entry.key] = {{"type", ToString(entry.kind())}, {"value", value}};
    }
    return all;
}

} // namespace

int RunPrefsCommand(const std::vector<std::string>& args) {
    std::optional<std::filesystem::path> prefsFile, dataDir;
    std::optional<std::string> type;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--prefs" || a == "--data-dir" || a == "--type") {
            const auto v = value();
            if (!v) return Usage(a + " needs a value");
            if (a == "--prefs")
                prefsFile = *v;
            else if (a == "--data-dir")
                dataDir = *v;
            else
                type = *v;
        } else if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a.starts_with("--")) {
            return Usage("unknown option " + a);
        } else {
            words.push_back(a);
        }
    }
    if (words.empty()) return Usage("say dump or set");
    const std::filesystem::path file = ChoosePrefsFile(prefsFile, dataDir);

    if (words[0] == "dump") {
        if (words.size() != 1) return Usage("dump takes no further words");
        if (!std::filesystem::exists(file)) {
            std::puts("{}");
            return 0;
        }
        PrefsDatabase prefs(file);
        if (!prefs.loaded()) return Failure("could not read " + file.string());
        std::puts(Dump(prefs).dump(2).c_str());
        return 0;
    }
    if (words[0] == "set") {
        if (words.size() != 3) return Usage("set takes KEY and VALUE");
        if (!type) return Usage("set needs --type int|float|string");
        // Any key the command line names, declared or not: the store's own calls, not SavedState's keys.
        const std::string& key = words[1];
        const std::string& text = words[2];
        // A game on the store would not see the value, and would write over it with what it holds.
        const auto save = [&](const auto& write) {
            const PrefsLock hold(file);
            if (hold.heldElsewhere()) return Failure(hold.InUse() + "; close that game first");
            PrefsDatabase prefs(file);
            // The key is set as this game names it.
            SavedState::Upgrade(prefs);
            return write(prefs) ? 0 : Failure(key + " was not saved to " + file.string());
        };
        if (*type == "int") {
            int v = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (error != std::errc() || end != text.data() + text.size())
                return Usage("'" + text + "' is not a 32-bit whole number");
            return save([&](PrefsDatabase& prefs) { return prefs.SetInt(key, v); });
        }
        if (*type == "float") {
            char* end = nullptr;
            const float v = std::strtof(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v))
                return Usage("'" + text + "' is not a finite number");
            return save([&](PrefsDatabase& prefs) { return prefs.SetFloat(key, v); });
        }
        if (*type == "string") return save([&](PrefsDatabase& prefs) { return prefs.SetString(key, text); });
        return Usage("--type must be int, float or string");
    }
    return Usage("unknown command '" + words[0] + "'");
}

} // namespace rw
