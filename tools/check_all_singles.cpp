// Checks every one of the 4,294,967,296 singles: the hardware and the software
// engine make the same number text (and both refuse infinities and NaNs), and
// with --exact, that the printed digits of every single from 1E-8 to 1E22 are
// its exact value rounded to 7 digits with halves away from zero.
//
//   check-all-singles [--threads N] [--exact] [--from HEX] [--to HEX]
//
// The range is of bit patterns, inclusive; the default is all of them.
// Exit status 0 when everything agrees, 1 otherwise.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/number/exact_digits.h"
#include "textio/number/number_text.h"

namespace {

using namespace flightplan;

struct Options {
    // The library may return 0 here when the count is unknown; parse turns that into 1.
    unsigned threads = std::thread::hardware_concurrency();
    bool exact = false;
    // Bit patterns are held in 64 bits so that counters can step past 0xFFFFFFFF.
    std::uint64_t from = 0;
    std::uint64_t to = 0xFFFFFFFFu;
};

constexpr std::uint64_t chunkSize = 1u << 20;
constexpr int reportLimit = 20;

std::mutex reportLock;
std::atomic<std::uint64_t> mismatches{0};
std::atomic<std::uint64_t> checked{0};

// Every call is counted, but only the first 20 are printed, since fetch_add returns the count
// before this call. The lock covers the printing alone.
void report(std::uint32_t bits, const std::string& what) {
    if (mismatches.fetch_add(1) >= reportLimit) return;
    const std::lock_guard<std::mutex> hold(reportLock);
    std::printf("%08X: %s\n", bits, what.c_str());
}

// The text, or "error N" when formatSingle raises.
std::string textOf(float value) {
    try {
        return std::string(formatSingle(value).view());
    } catch (const RunTimeError& error) {
        return "error " + std::to_string(error.code);
    }
}

// The shortest text is a sign place, one character and the closing blank.
bool validShape(std::string_view text) {
    return text.size() >= 3 && text.size() <= 14 && text.back() == ' ' && (text[0] == ' ' || text[0] == '-');
}

// Agreement comes first, so the later tests need to look at one text only. A finite single must
// have the number shape; one with all exponent bits set, an infinity or NaN, must raise error 6.
// The software engine is still selected on return.
void checkEngines(std::uint32_t bits) {
    const float value = std::bit_cast<float>(bits);
    selectArithmeticEngine(ArithmeticEngine::hardware);
    const std::string hardware = textOf(value);
    selectArithmeticEngine(ArithmeticEngine::software);
    const std::string software = textOf(value);
    const bool finite = (bits & 0x7F800000u) != 0x7F800000u;
    if (hardware != software)
        report(bits, "hardware \"" + hardware + "\" software \"" + software + "\"");
    else if (finite ? !validShape(hardware) : hardware != "error 6")
        report(bits, "text \"" + hardware + "\"");
}

void checkExact(std::uint32_t bits) {
    const float value = std::bit_cast<float>(bits);
    const float magnitude = value < 0 ? -value : value;
    // Written as a negated range so that a NaN, which fails both comparisons, returns here as
    // well. Zeros are left out too.
    if (!(magnitude >= 1e-8f && magnitude <= 1e22f)) return;
    const DecimalImage image = decimalDigits(extendedFromSingle(value), 7);
    const ExactDigits exact = exactSevenDigits(value);
    const std::string digits(image.digits.data(), 7);
    if (digits != exact.digits || image.exponent != exact.exponent) {
        report(bits, "digits " + digits + " E" + std::to_string(image.exponent) + ", exact " + exact.digits + " E" +
                         std::to_string(exact.exponent));
    }
}

// Threads share one counter, and each fetch_add hands a chunk to exactly one of them, so faster
// threads simply take more chunks.
void work(const Options& options, std::atomic<std::uint64_t>& next) {
    for (;;) {
        const std::uint64_t start = next.fetch_add(chunkSize);
        if (start > options.to) return;
        // The last chunk may be short: for 0 to 100004 hex, the second one starts at 100000 hex
        // and holds 5 patterns.
        const std::uint64_t end = std::min(start + chunkSize - 1, options.to);
        // A 32-bit counter would wrap to 0 after FFFFFFFF and this loop would not end.
        for (std::uint64_t b = start; b <= end; ++b) {
            const auto bits = static_cast<std::uint32_t>(b);
            checkEngines(bits);
            if (options.exact) checkExact(bits);
        }
        checked.fetch_add(end - start + 1);
    }
}

// An option that lacks its value, like an unknown one, falls through to the usage message and exit
// status 2.
Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--exact")
            options.exact = true;
        else if (arg == "--threads" && hasValue)
            options.threads = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (arg == "--from" && hasValue)
            options.from = std::strtoull(argv[++i], nullptr, 16);
        else if (arg == "--to" && hasValue)
            options.to = std::strtoull(argv[++i], nullptr, 16);
        else {
            std::fprintf(stderr, "usage: check-all-singles [--threads N] [--exact] [--from HEX] [--to HEX]\n");
            std::exit(2);
        }
    }
    if (options.threads == 0) options.threads = 1;
    // Keeps every pattern within 32 bits, so the narrowing in work loses nothing.
    if (options.to > 0xFFFFFFFFu) options.to = 0xFFFFFFFFu;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    if (!hardwareEngineAvailable()) {
        std::fprintf(stderr, "check-all-singles: this machine has only the software engine\n");
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    std::atomic<std::uint64_t> next{options.from};
    std::vector<std::thread> threads;
    // std::thread copies its arguments and an atomic cannot be copied, hence the reference
    // wrappers. Both objects live in main until the joins below.
    for (unsigned i = 0; i < options.threads; ++i) threads.emplace_back(work, std::cref(options), std::ref(next));

    // Both ends count, hence the + 1. A reversed range gives 0 instead of wrapping, and then the
    // workers and the progress thread stop at once.
    const std::uint64_t total = options.to >= options.from ? options.to - options.from + 1 : 0;
    std::thread progress([&] {
        // The loop ends only when checked reaches total, so work has to add exactly the patterns
        // of each chunk. The short sleep lets the program finish within about a tenth of a second
        // of the last chunk, while a line appears only every 300 ticks, about 30 seconds.
        for (int tick = 1; checked.load() < total; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (tick % 300 == 0) {
                std::fprintf(stderr, "%5.1f%%\n",
                             100.0 * static_cast<double>(checked.load()) / static_cast<double>(total));
            }
        }
    });
    for (auto& t : threads) t.join();
    progress.join();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("%llu singles (%08llX to %08llX), %u threads, %.1f s%s: %llu mismatches\n",
                static_cast<unsigned long long>(checked.load()), static_cast<unsigned long long>(options.from),
                static_cast<unsigned long long>(options.to), options.threads, seconds,
                options.exact ? ", exact digits too" : "", static_cast<unsigned long long>(mismatches.load()));
    // Mismatches beyond the printed 20 count here too.
    return mismatches.load() == 0 ? 0 : 1;
}
