#include <benchmark/benchmark.h>

#include "core/plan_generator.h"

namespace flightplan {
namespace {

struct NullTarget final : OutputTarget {
    std::size_t bytes = 0;
    void writeText(std::string_view text, Site) override { bytes += text.size(); }
    void writeNumber(float, Site) override {}
    void endLine(Site) override { ++bytes; }
    // Takes whole batches, as a buffered file does.
    void writeLines(std::span<const std::string_view> lines, Site) override {
        for (const std::string_view line : lines) bytes += line.size() + 1;
    }
};

void planIntoNullTarget(benchmark::State& state) {
    const auto count = static_cast<float>(state.range(0));
    for (auto _ : state) {
        PlanGenerator generator;
        NullTarget target;
        generator.seedWithCode(1234.0f);
        generator.writePlan(target, 1234.0f, count);
        benchmark::DoNotOptimize(target.bytes);
    }
    const double waypoints = static_cast<double>(state.iterations()) * count;
    state.counters["waypoints/s"] = benchmark::Counter(waypoints, benchmark::Counter::kIsRate);
    // Seconds per waypoint, shown in ns by the time unit.
    state.counters["per waypoint"] =
        benchmark::Counter(waypoints, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(planIntoNullTarget)->Arg(1000)->Arg(1000000);

}  // namespace
}  // namespace flightplan
