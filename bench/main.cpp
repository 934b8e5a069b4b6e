// Runs every registered figure and baseline and prints one JSON object per figure:
// {"figure": "signal.fire4", "value": 11.2, "unit": "ns", "baseline": "std_function_loop4", "ratio": 1.18}
// (and "note": the figure's own word on itself, where it sets a label).
// Google Benchmark's own flags (--benchmark_filter=..., --benchmark_min_time=...) pass through.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "bench/figure.h"

namespace haul::bench {
namespace {

// Built on first use, because figures register themselves during static initialization, before
// main. A figure's key is its name; a baseline's is "figure@baselineName".
std::map<std::string, FigureInfo>& Registry() {
    static std::map<std::string, FigureInfo> registry;
    return registry;
}

// "ns", like any unit not tested here, passes through unchanged; 2,500 ns gives 2.5 for "us".
double ToUnit(double nanoseconds, const std::string& unit) {
    if (unit == "us") return nanoseconds / 1e3;
    if (unit == "ms") return nanoseconds / 1e6;
    if (unit == "s") return nanoseconds / 1e9;
    return nanoseconds;
}

// Replaces Google Benchmark's console output. ReportRuns gathers values as results arrive and
// Finalize prints them at the end, because a ratio needs the baseline's value, which may arrive
// after the figure's own.
class FigureReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Google Benchmark's aggregate rows are dropped, since Finalize takes the median
            // itself. A failed run adds no sample, and a figure without samples prints no line.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            std::string name = run.run_name.function_name;
            auto found = Registry().find(name);
            if (found == Registry().end()) continue;
            double value;
            // A counter named "value" replaces the time and is printed unconverted, so the
            // benchmark must compute it in the unit it registered.
            auto counter = run.counters.find("value");
            if (counter != run.counters.end()) {
                value = counter->second.value;
            } else {
                double ns = run.GetAdjustedRealTime();  // in the run's time unit
                // Back to nanoseconds first, because the benchmark's time unit and the figure's
                // unit are set separately: 250 from a microsecond run becomes 250,000, which
                // ToUnit turns into 250 for "us".
                switch (run.time_unit) {
                    case benchmark::kSecond:
                        ns *= 1e9;
                        break;
                    case benchmark::kMillisecond:
                        ns *= 1e6;
                        break;
                    case benchmark::kMicrosecond:
                        ns *= 1e3;
                        break;
                    default:
                        break;
                }
                const FigureInfo& info = found->second;
                // A baseline is registered with an empty unit and borrows its figure's, so that
                // the two values divide into a plain ratio.
                value = ToUnit(ns, info.baselineOf.empty() ? info.unit : Registry()[info.baselineOf].unit);
            }
            // Arguments tell the cases of one benchmark apart: "physics.step_static" with "9000"
            // is kept as "physics.step_static/9000".
            std::string key = run.run_name.args.empty() ? name : name + "/" + run.run_name.args;
            auto& samples = _samples[key];
            if (samples.empty()) _order.push_back(key);
            samples.push_back(value);
            if (!run.report_label.empty()) _notes[key] = run.report_label;
        }
    }

    void Finalize() override {
        // With --benchmark_repetitions every figure is the median of its repetitions.
        for (auto& [key, samples] : _samples) {
            std::sort(samples.begin(), samples.end());
            // With an even number of samples this is the upper of the middle two: of four, the
            // third smallest.
            _values[key] = samples[samples.size() / 2];
        }
        for (const std::string& key : _order) {
            std::string name = key.substr(0, key.find('/'));
            // Keeps the slash ("/9000"), so that appending it to a baseline's registry name gives
            // the key its value is stored under.
            std::string args = key.size() > name.size() ? key.substr(name.size()) : std::string();
            const FigureInfo& info = Registry()[name];
            if (!info.baselineOf.empty()) continue;
            nlohmann::json line;
            line["figure"] = args.empty() ? name : name + args;
            line["value"] = _values[key];
            line["unit"] = info.unit;
            // What the figure says about itself (which cases fell short), when it says anything.
            if (auto note = _notes.find(key); note != _notes.end()) line["note"] = note->second;
            for (const auto& [otherName, other] : Registry()) {
                if (other.baselineOf != name) continue;
                auto base = _values.find(otherName + args);
                // A baseline that was filtered out, or measured as 0, leaves the line without
                // "baseline" and "ratio".
                if (base == _values.end() || base->second == 0) continue;
                line["baseline"] = other.baselineName;
                line["ratio"] = _values[key] / base->second;
            }
            std::printf("%s\n", line.dump().c_str());
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::vector<double>> _samples;
    std::map<std::string, double> _values;
    std::map<std::string, std::string> _notes;
    // Keys in the order first reported; the maps sort by name and would lose it.
    std::vector<std::string> _order;
};

}  // namespace

benchmark::internal::Benchmark* RegisterFigure(const char* figure, const char* unit,
                                               void (*fn)(benchmark::State&)) {
    Registry()[figure] = FigureInfo{unit, "", ""};
    return benchmark::RegisterBenchmark(figure, fn);
}

// The name begins with the figure's own, so a --benchmark_filter on the figure's plain name, which
// matches part of a name, picks up its baselines too.
benchmark::internal::Benchmark* RegisterBaseline(const char* figure, const char* baselineName,
                                                 void (*fn)(benchmark::State&)) {
    std::string name = std::string(figure) + "@" + baselineName;
    Registry()[name] = FigureInfo{"", figure, baselineName};
    return benchmark::RegisterBenchmark(name.c_str(), fn);
}

}  // namespace haul::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    haul::bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);  // calls reporter.Finalize()
    benchmark::Shutdown();
    return 0;
}
