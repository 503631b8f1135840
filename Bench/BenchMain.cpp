// The benchmarks' program: Google Benchmark's console output, then what each engine benchmark costs
// beside its bare-library twin (the benchmark of the same name ending in "_Bare") and how each family
// with several sizes grows, all from the same run. With --benchmark_repetitions the medians are compared.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Prints the usual console report while collecting one time per benchmark, then adds two tables
// made from those times. ReportRuns fills the map as results come in, and Finalize reads it once
// all have run. The map's order matters: it keeps the sizes of one benchmark together, smallest
// first, which the growth table relies on.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Of the aggregates only the median is kept; mean, deviation and the like would
            // overwrite a time with something else.
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            Entry& entry = times_[{run.run_name.function_name, run.run_name.args}];
            // A median replaces a plain run and is never replaced by one. For repetitions of 2.0,
            // 2.4 and 2.6 us, 2.6 is held until the median, 2.4, takes its place. Times are stored
            // in seconds so that benchmarks reporting in different units can be compared.
            if (median || !entry.median) entry = {run.GetAdjustedRealTime() * Seconds(run.time_unit), median};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const std::string bare = "_Bare";
        std::printf("\n%-48s %14s %14s %8s\n", "engine beside the bare library", "engine", "bare", "ratio");
        for (const auto& [key, entry] : times_) {
            const std::string& name = key.first;
            // The bare twin appears in its engine benchmark's row, not in one of its own.
            if (name.size() > bare.size() && name.ends_with(bare)) continue;
            // The twin must have the same arguments too, so each size is compared with its own.
            const auto twin = times_.find({name + bare, key.second});
            if (twin == times_.end()) continue;
            std::printf("%-48s %14s %14s %7.2fx\n", Label(key).c_str(), Time(entry.seconds).c_str(),
                        Time(twin->second.seconds).c_str(), entry.seconds / twin->second.seconds);
        }
        std::printf("\n%-48s %14s %8s %8s\n", "growth with size", "time", "size", "cost");
        std::string family;
        double firstSize = 0, firstSeconds = 0;
        for (const auto& [key, entry] : times_) {
            const double size = std::strtod(key.second.c_str(), nullptr);
            // Takes the leading number of the arguments as the size; text without one reads as 0
            // and is passed over.
            if (key.second.empty() || !(size > 0)) continue;
            // The smallest size is the base and gets no row, so a benchmark with a single size
            // prints nothing. With 2 us at size 100 and 30 us at size 1000, the row for 1000 shows
            // 10x the size and 15.00x the cost.
            if (key.first != family) {
                family = key.first;
                firstSize = size;
                firstSeconds = entry.seconds;
                continue;
            }
            std::printf("%-48s %14s %7.0fx %7.2fx\n", Label(key).c_str(), Time(entry.seconds).c_str(),
                        size / firstSize, entry.seconds / firstSeconds);
        }
    }

private:
    struct Entry {
        double seconds = 0;
        bool median = false;
    };
    // Sizes in the order of their number.
    struct Order {
        // Compares sizes as numbers because as text "1000" would come before "200", and the base
        // of the growth table would be wrong.
        bool operator()(const std::pair<std::string, std::string>& a,
                        const std::pair<std::string, std::string>& b) const {
            if (a.first != b.first) return a.first < b.first;
            return std::strtod(a.second.c_str(), nullptr) < std::strtod(b.second.c_str(), nullptr);
        }
    };

    static double Seconds(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-9;
        case benchmark::kMicrosecond:
            return 1e-6;
        case benchmark::kMillisecond:
            return 1e-3;
        case benchmark::kSecond:
            return 1;
        }
        return 1;
    }
    static std::string Time(double seconds) {
        char text[32];
        // Below a millisecond it switches to microseconds: 0.002 gives "2.00 ms", 0.0005 gives
        // "500.00 us".
        if (seconds >= 1e-3)
            std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
        else
            std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
        return text;
    }
    static std::string Label(const std::pair<std::string, std::string>& key) {
        return key.second.empty() ? key.first : key.first + "/" + key.second;
    }

    std::map<std::pair<std::string, std::string>, Entry, Order> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows from argv, so whatever is left is a mistake and
    // stops the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
