// The plan written through the output file channel into a disk file, beside
// the same bytes written with plain write calls of 128 KiB, as cat makes them.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "core/plan_generator.h"
#include "textio/channel/file_target.h"

namespace flightplan {
namespace {

// Makes a new folder for each call, so the two benchmarks, and repeated runs of one, do not share
// files.
std::string benchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-file-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters in place, hence the writable
    // string; the result is copied out before pattern goes away.
    return ::mkdtemp(pattern.data());
}

void planIntoDiskFile(benchmark::State& state) {
    const auto count = static_cast<float>(state.range(0));
    const std::string folder = benchFolder();
    const std::string path = folder + "/plan.txt";
    for (auto _ : state) {
        OutputFile file;
        file.openForOutput(path, 1);
        FileTarget target(file, 1);
        PlanGenerator generator;
        // A new generator with the same seed in each round makes the rounds draw the same
        // waypoints, so the file size read once after the loop can stand for all of them.
        generator.seedWithCode(1234.0f);
        generator.writePlan(target, 1234.0f, count);
        file.closeAll();
    }
    const auto bytes = std::filesystem::file_size(path);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    std::filesystem::remove_all(folder);
}
BENCHMARK(planIntoDiskFile)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void sameBytesWithPlainWrites(benchmark::State& state) {
    const std::string folder = benchFolder();
    const std::string path = folder + "/copy.txt";
    // For 1000000 this is 24000000 bytes: 183 full blocks of 131072 and a last write of 13824. For
    // 1000 it is one write of 24000.
    const std::size_t size = static_cast<std::size_t>(state.range(0)) * 24;  // about a plan line each
    const std::string block(128 * 1024, 'x');
    for (auto _ : state) {
        const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        for (std::size_t left = size; left > 0;) {
            const std::size_t chunk = left < block.size() ? left : block.size();
            // A short or failed write ends the program, because the rate below counts all of size
            // as written; a failed open ends here too, as its handle is -1.
            if (::write(handle, block.data(), chunk) != static_cast<ssize_t>(chunk)) std::abort();
            left -= chunk;
        }
        ::close(handle);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    std::filesystem::remove_all(folder);
}
BENCHMARK(sameBytesWithPlainWrites)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace flightplan
