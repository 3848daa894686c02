// A plan shown in a real terminal (tmux): the bytes flightplan-screen sends
// and its wall time, beside cat of the same plan text into the same kind of
// terminal. The program's time includes the beep's fixed wait (under half a
// second). Needs tmux and the built programs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "core/plan_generator.h"

extern char** environ;

namespace flightplan {
namespace {

namespace fs = std::filesystem;

std::string programFolder() {
    if (const char* folder = std::getenv("FLIGHTPLAN_BIN_DIR")) return folder;
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "programs").string();
}

void run(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return;
    int status = 0;
    waitpid(pid, &status, 0);
}

std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The plan's text as a file program would hold it, with LF line ends.
struct TextTarget final : OutputTarget {
    std::string text;
    void writeText(std::string_view t, Site) override { text += t; }
    void writeNumber(float, Site) override { text += " 1234 "; }
    void endLine(Site) override { text += '\n'; }
};

// Runs a shell command in an 80 x 25 tmux terminal, recording every byte
// sent to it; gives the wall time until the command is done.
double timeInTerminal(const std::string& folder, const std::string& command, std::size_t& bytes) {
    static int runs = 0;
    const std::string socket = folder + "/sock" + std::to_string(++runs);
    const std::string done = folder + "/done";
    const std::string recorded = folder + "/bytes";
    fs::remove(done);
    run({"tmux", "-u", "-S", socket, "-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "/bin/sh", "-c",
         "read go < " + quote(folder + "/go") + "; " + command + "; : > " + quote(done) + "; sleep 60"});
    run({"tmux", "-S", socket, "set", "-g", "status", "off"});
    run({"tmux", "-S", socket, "pipe-pane", "-o", "cat > " + quote(recorded)});
    const auto start = std::chrono::steady_clock::now();
    std::ofstream(folder + "/go") << "go\n";
    while (!fs::exists(done)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto end = std::chrono::steady_clock::now();
    run({"tmux", "-S", socket, "kill-server"});
    bytes = fs::exists(recorded) ? fs::file_size(recorded) : 0;
    return std::chrono::duration<double>(end - start).count();
}

struct Folder {
    std::string path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "flightplan-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        run({"mkfifo", path + "/go"});
    }
    ~Folder() { fs::remove_all(path); }
};

void showInTerminal(benchmark::State& state, bool viaCat) {
    const auto count = state.range(0);
    Folder folder;
    std::string command;
    if (viaCat) {
        PlanGenerator generator;
        TextTarget target;
        generator.seedWithCode(1234.0f);
        generator.writePlan(target, 1234.0f, static_cast<float>(count));
        std::ofstream(folder.path + "/plan.txt") << target.text;
        command = "cat " + quote(folder.path + "/plan.txt");
    } else {
        command = "printf '1234\\n" + std::to_string(count) + "\\n' | " + quote(programFolder() + "/flightplan-screen");
    }
    std::size_t bytes = 0;
    for (auto _ : state) state.SetIterationTime(timeInTerminal(folder.path, command, bytes));
    state.counters["terminal_bytes"] = static_cast<double>(bytes);
}

void screenProgram(benchmark::State& state) { showInTerminal(state, false); }
void catPlanText(benchmark::State& state) { showInTerminal(state, true); }

BENCHMARK(screenProgram)->Arg(1000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(catPlanText)->Arg(1000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace flightplan
