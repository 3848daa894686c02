// Number text per call on each engine: printing singles and reading typed numbers.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

#include "textio/number/number_text.h"

namespace flightplan {
namespace {

// The benchmark argument picks the engine: Arg(0) is hardware, Arg(1) software.
ArithmeticEngine engineOf(const benchmark::State& state) {
    return state.range(0) == 0 ? ArithmeticEngine::hardware : ArithmeticEngine::software;
}

// Selects the engine and reads the choice back, since a request for hardware need not take effect.
// On false the run is already marked as skipped, and the caller must return before its timing
// loop.
bool selectFor(benchmark::State& state) {
    selectArithmeticEngine(engineOf(state));
    if (arithmeticEngine() != engineOf(state)) {
        state.SkipWithError("no hardware engine on this machine");
        return false;
    }
    state.SetLabel(engineOf(state) == ArithmeticEngine::hardware ? "hardware" : "software");
    return true;
}

// Singles spread over the whole finite range, from a fixed generator.
std::array<float, 1024> sampleSingles() {
    std::array<float, 1024> values{};
    std::uint32_t state = 12345;
    for (auto& v : values) {
        // A pattern with all eight exponent bits set is an infinity or a NaN and is drawn again:
        // 0x7F800000 is refused, 0x7F7FFFFF, the largest finite single, is kept.
        do {
            state = state * 134775813u + 1u;
            v = std::bit_cast<float>(state);
        } while ((state & 0x7F800000u) == 0x7F800000u);
    }
    return values;
}

void formatSingleAnyValue(benchmark::State& state) {
    if (!selectFor(state)) return;
    // Made before the loop, so that drawing the samples is not timed.
    const auto values = sampleSingles();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatSingle(values[i++ % values.size()]));
    }
}
BENCHMARK(formatSingleAnyValue)->Arg(0)->Arg(1);

// What the plan prints: its generation codes.
void formatSingleGenerationCode(benchmark::State& state) {
    if (!selectFor(state)) return;
    float code = -32768.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatSingle(code));
        // Steps through the 65536 whole codes and starts over after 32767; a single holds each of
        // them exactly, so adding 1 never rounds.
        code = code >= 32767.0f ? -32768.0f : code + 1.0f;
    }
}
BENCHMARK(formatSingleGenerationCode)->Arg(0)->Arg(1);

// Mixes short and long digit strings, fractions, exponents and an &H form. 1E39 lies above the
// largest single, about 3.4E38, so it matters most where the value is also stored as a single.
constexpr std::array<std::string_view, 8> typedTexts = {
    "1234", "-32768", "0.1", "12345.678E-3", "123456789012345678901", "1E39", "&HFFFF", "-0.000012345",
};

void parseNumberTyped(benchmark::State& state) {
    if (!selectFor(state)) return;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseNumber(typedTexts[i++ % typedTexts.size()]));
    }
}
BENCHMARK(parseNumberTyped)->Arg(0)->Arg(1);

void parseAndStoreTyped(benchmark::State& state) {
    if (!selectFor(state)) return;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(storeAsSingle(parseNumber(typedTexts[i++ % typedTexts.size()]).value));
        // Clears the error state after each text, so that an error from one, such as 1E39, is not
        // still there for the next. The reset is timed along with the parse and the store.
        resetErrorState();
    }
}
BENCHMARK(parseAndStoreTyped)->Arg(0)->Arg(1);

}  // namespace
}  // namespace flightplan
