#pragma once
// Benchmarks report figures. A figure is a Google Benchmark whose name is the figure's name
// ("signal.fire4"); its value is the real time per iteration in the figure's unit, unless the benchmark sets
// the counter "value" itself (rates, sizes). A baseline is measured in the same run and reported as the
// figure's ratio (figure value / baseline value).
//
//   HAUL_FIGURE(BM_Fire4, "signal.fire4", "ns");
//   HAUL_BASELINE(BM_StdFunctionLoop4, "signal.fire4", "std_function_loop4");

#include <benchmark/benchmark.h>

#include <string>

namespace haul::bench {

struct FigureInfo {
    std::string unit;
    std::string baselineOf;  // empty for a figure
    std::string baselineName;
};

// Registers the benchmark; returns it so that arguments can be chained.
benchmark::internal::Benchmark* RegisterFigure(const char* figure, const char* unit,
                                               void (*fn)(benchmark::State&));
benchmark::internal::Benchmark* RegisterBaseline(const char* figure, const char* baselineName,
                                                 void (*fn)(benchmark::State&));

}  // namespace haul::bench

// Each registration its own static, numbered by __COUNTER__: unique in a source, also where sources are compiled
// together.
#define HAUL_BENCH_CONCAT2(a, b) a##b
#define HAUL_BENCH_CONCAT(a, b) HAUL_BENCH_CONCAT2(a, b)
#define HAUL_FIGURE(fn, figure, unit)                                                                   \
    [[maybe_unused]] static benchmark::internal::Benchmark* HAUL_BENCH_CONCAT(haul_fig_, __COUNTER__) = \
        ::haul::bench::RegisterFigure(figure, unit, fn)
#define HAUL_BASELINE(fn, figure, name)                                                                  \
    [[maybe_unused]] static benchmark::internal::Benchmark* HAUL_BENCH_CONCAT(haul_base_, __COUNTER__) = \
        ::haul::bench::RegisterBaseline(figure, name, fn)
