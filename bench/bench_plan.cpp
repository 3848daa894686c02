#include <benchmark/benchmark.h>

#include "core/plan_generator.h"

namespace flightplan {
namespace {

struct NullTarget final : OutputTarget {
    std::size_t bytes = 0;
    void writeText(std::string_view text, Site) override { bytes += text.size(); }
    void writeNumber(float, Site) override {}
    void endLine(Site) override { ++bytes; }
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
    state.counters["waypoints/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count, benchmark::Counter::kIsRate);
}
BENCHMARK(planIntoNullTarget)->Arg(1000)->Arg(1000000);

}  // namespace
}  // namespace flightplan
