// Every fuzz target's invariant checks over its seed corpus, as ordinary
// tests, so the checks and the code they cover run in every build, the
// sanitizer pass included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hardening/checks/fuzz_checks.h"
#include "support/temp_folder.h"

namespace flightplan::hardening {
namespace {

// `name` is both the folder below the corpus directory and the test's name suffix, so it must
// match an existing folder.
struct Target {
    const char* name;
    Check check;
};

// Lists the regular files directly in the target's folder, in no particular order; subfolders are
// not entered. A folder that cannot be opened throws.
std::vector<std::filesystem::path> corpus(const std::string& name) {
    std::vector<std::filesystem::path> files;
    const auto folder = std::filesystem::path(FLIGHTPLAN_SOURCE_DIR) / "hardening" / "corpus" / name;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

class Corpus : public ::testing::TestWithParam<Target> {};

TEST_P(Corpus, EveryInputKeepsTheInvariants) {
    const auto files = corpus(GetParam().name);
    // Without this, an empty folder would pass with nothing checked.
    ASSERT_FALSE(files.empty()) << "no seed inputs for " << GetParam().name;
    for (const auto& file : files) {
        const std::string bytes = support::contentsOf(file);
        try {
            GetParam().check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        } catch (const InvariantBroken& broken) {
            // Not fatal, so the remaining files are still checked and each broken one is reported
            // by name. Other exceptions are not caught here and end the loop.
            ADD_FAILURE() << file.filename() << ": " << broken.what();
        }
    }
}

// gtest accepts only letters, digits and underscores in the generated suffix, so a new target's
// name must keep to these.
INSTANTIATE_TEST_SUITE_P(Targets, Corpus,
                         ::testing::Values(Target{"screen_model", checkScreenModel},
                                           Target{"presenter", checkPresenter}, Target{"key_decoder", checkKeyDecoder},
                                           Target{"line_input", checkLineInput}, Target{"number", checkNumber},
                                           Target{"output_file", checkOutputFile},
                                           Target{"serial_options", checkSerialOptions}),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace flightplan::hardening
