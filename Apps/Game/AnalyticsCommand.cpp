/*
 * Parses the arguments, finds the event log in the folder of the chosen prefs file and prints its
 * events to standard output. Complaints go to standard error, so standard output carries only
 * events or requested help. A bad command line returns 2, a log that cannot be read returns 1, and
 * a missing log counts as success with nothing printed.
 */
#include "Apps/Game/AnalyticsCommand.h"

#include "Apps/Game/Options.h"
#include "Platform/Analytics/AnalyticsService.h"
#include "Platform/Json.h"

#include <cstdio>
#include <optional>

namespace rw {
namespace {

constexpr const char* analyticsUsage =
    "analyticsUsage: roadwise analytics dump [--prefs FILE | --data-dir DIR]\n";

int AnalyticsUsage(const std::string& problem) {
    std::fprintf(stderr, "roadwise analytics: %s\n%s", problem.c_str(), analyticsUsage);
    return 2;
}

} // namespace

int RunAnalyticsCommand(const std::vector<std::string>& args) {
    std::optional<std::filesystem::path> prefsFile, dataDir;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--prefs" || a == "--data-dir") {
            // `a` is bound to the option's string, not to the index, so stepping `i` to the value
            // does not disturb the test on `a`.
            if (i + 1 >= args.size()) return AnalyticsUsage(a + " needs a value");
            (a == "--prefs" ? prefsFile : dataDir) = args[++i];
        } else if (a == "--help" || a == "-h") {
            std::fputs(analyticsUsage, stdout);
            return 0;
        } else if (a.starts_with("--")) {
            return AnalyticsUsage("unknown option " + a);
        } else {
            words.push_back(a);
        }
    }
    if (words.size() != 1 || words[0] != "dump") return AnalyticsUsage("say dump");
    // The log lives beside the saved state.
    const auto file = AnalyticsService::FileInDataDir(ChoosePrefsFile(prefsFile, dataDir).parent_path());
    if (!std::filesystem::exists(file)) return 0; // nothing recorded yet
    std::vector<AnalyticsEvent> events;
    std::string error;
    // The log is read before the first event is printed, so a failed read leaves standard output
    // empty.
    if (!AnalyticsService::ReadLog(file, events, error)) {
        std::fprintf(stderr, "roadwise analytics: %s\n", error.c_str());
        return 1;
    }
    for (const AnalyticsEvent& e : events) {
        const Json line = {{"id", e.id},
                           {"name", e.name},
                           {"time", e.time},
                           {"version", e.version},
                           {"installation", e.installation},
                           {"sent", e.sent}};
        std::puts(line.dump().c_str());
    }
    return 0;
}

} // namespace rw
