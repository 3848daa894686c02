#pragma once
// A folder of its own for one test, and whole-file reads and writes in it.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace flightplan::support {

// Made fresh under the system's temporary folder (TMPDIR); removed with
// everything in it at the end of the test.
class TempFolder {
public:
    TempFolder() : path_(madeFresh()) {}
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string operator/(const std::string& name) const { return file(name); }

private:
    static std::filesystem::path madeFresh() {
        const std::filesystem::path under = std::filesystem::temp_directory_path();
#ifdef _WIN32
        // No mkdtemp: random names until one is made here first.
        std::mt19937_64 names(std::random_device{}() ^
                              static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (int tries = 0; tries < 100; ++tries) {
            const std::filesystem::path path = under / ("flightplan-" + std::to_string(names() % 1000000000));
            if (std::filesystem::create_directory(path)) return path;
        }
        throw std::runtime_error("no temporary folder in " + under.string());
#else
        std::string pattern = (under / "flightplan-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder: " + pattern);
        return pattern;
#endif
    }

    std::filesystem::path path_;
};

inline std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace flightplan::support
