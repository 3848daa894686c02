#include <vector>

#include <benchmark/benchmark.h>

#include "core/plan_generator.h"

namespace flightplan {
namespace {

struct NullTarget final : OutputTarget {
    std::size_t bytes = 0;
    void writeText(std::string_view text, Site) override { bytes += text.size(); }
    void writeNumber(float, Site) override {}
    void endLine(Site) override { ++bytes; }
    void writeLine(std::string_view text, Site) override { bytes += text.size() + 1; }
};

// Offers a buffer of its own, as a disk file does, and drops what it is given.
struct NullBuffer final : OutputTarget {
    static inline std::vector<char> room = std::vector<char>(128 * 1024);  // made once, not per plan
    std::size_t bytes = 0;
    void writeText(std::string_view text, Site) override { bytes += text.size(); }
    void writeNumber(float, Site) override {}
    void endLine(Site) override { bytes += 2; }
    LineRoom lineRoom(std::size_t, Site) override { return {room, "\r\n"}; }
    void tookLines(std::size_t size, Site) override { bytes += size; }
};

template <class Target>
void planInto(benchmark::State& state) {
    const auto count = static_cast<float>(state.range(0));
    for (auto _ : state) {
        PlanGenerator generator;
        Target target;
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
// Lines handed over one by one, as to the screen.
BENCHMARK(planInto<NullTarget>)->Name("planIntoNullTarget")->Arg(1000)->Arg(1000000);
// Lines written in place.
BENCHMARK(planInto<NullBuffer>)->Name("planIntoNullBuffer")->Arg(1000)->Arg(1000000);

}  // namespace
}  // namespace flightplan
